/*
 * Counts the pointers holding the button, so it stays pressed until the last release; onRelease
 * comes before onClick.
 */
#include "platform/ui/Button.h"

#include "platform/core/GameObject.h"

namespace taxi {

void Button::press() {
    ++presses_;
    onPress.invoke(gameObject());
}

void Button::release(bool click) {
    if (presses_ > 0) --presses_;
    onRelease.invoke(gameObject());
    if (click) onClick.invoke(gameObject());
}

}  // namespace taxi
