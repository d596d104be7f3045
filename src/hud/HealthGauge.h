// HealthGauge: the HUD's gauge of the taxi's state of repair: a bar filled
// to `totalCarHealth` out of 100, green while sound, amber when battered,
// red when wrecked, and the figure beside it ("72%"). Lives on
// "UI Root/GamePlay/Health"; it changes the widgets only when the health does.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/render/Color.h"
#include "round/HudTexts.h"

namespace taxi {

class Label;
class Sprite;

class HealthGauge : public Component {
public:
    Ref<Sprite> bar;   ///< filled horizontally to the health
    Ref<Label> label;  ///< the health in per cent

    /// The bar's colour at a health.
    [[nodiscard]] static Color colorAt(int health);

    void start() override;
    void update() override;

private:
    void show(int health);
    IntText text_;
    int shown_ = -1;
};

}  // namespace taxi
