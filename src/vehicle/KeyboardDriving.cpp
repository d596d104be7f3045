#include "vehicle/KeyboardDriving.h"

#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "state/Controller_StaticValues.h"

namespace taxi {

using S = Controller_StaticValues;

namespace {
// A flag follows a pair of keys: set when either goes down, cleared when
// both are up after one of them was released.
void follow(const Input& in, Key a, Key b, bool& flag) {
    if (in.keyDown(a) || in.keyDown(b))
        flag = true;
    else if ((in.keyUp(a) || in.keyUp(b)) && !in.key(a) && !in.key(b))
        flag = false;
}
}  // namespace

void KeyboardDriving::update() {
    const Input* in = runtime().service<Input>();
    if (!in) return;
    follow(*in, Key::W, Key::Up, S::isAccPressed);
    follow(*in, Key::S, Key::Down, S::isBrakePressed);
    follow(*in, Key::A, Key::Left, S::isLeftPressed);
    follow(*in, Key::D, Key::Right, S::isRightPressed);
    follow(*in, Key::Space, Key::Space, S::isHBPressed);
    if (in->keyDown(Key::A) || in->keyDown(Key::Left)) S::isRightPressed = false;
    if (in->keyDown(Key::D) || in->keyDown(Key::Right)) S::isLeftPressed = false;
    S::isPressed = S::isLeftPressed || S::isRightPressed;
}

}  // namespace taxi
