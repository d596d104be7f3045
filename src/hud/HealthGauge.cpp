/*
 * Polls the shared health value each frame and repaints the bar, its colour and the figure only
 * when it differs from the last one shown.
 */
#include "hud/HealthGauge.h"

#include <algorithm>

#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"
#include "state/Controller_StaticValues.h"

namespace taxi {

namespace {
using S = Controller_StaticValues;
constexpr int kBattered = 60, kWrecked = 30;
}  // namespace

// Limits are inclusive: 60 is green, 59 and 30 amber, 29 red.
Color HealthGauge::colorAt(int health) {
    if (health >= kBattered) return rgb(0x5be37d);
    if (health >= kWrecked) return rgb(0xffc23a);
    return rgb(0xff4d3d);
}

void HealthGauge::start() { show(S::totalCarHealth); }

void HealthGauge::update() {
    if (S::totalCarHealth != shown_) show(S::totalCarHealth);
}

void HealthGauge::show(int health) {
    // Kept unclamped, or a health of 120 would repaint every frame.
    shown_ = health;
    const int h = std::clamp(health, 0, 100);
    if (Sprite* b = bar.get()) {
        b->setFillAmount(static_cast<float>(h) / 100.0f);
        b->setColor(colorAt(h));
    }
    if (text_.set(h, "%"))
        if (Label* l = label.get()) l->setText(text_.text());
}

}  // namespace taxi
