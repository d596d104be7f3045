// UiRoot: marks the root of a widget tree ("UI Root"). Its units are
// reference pixels: the reference height always fills the screen's height
// and the width follows the screen's shape; with a reference width set, the
// reference size always fits (a narrow or portrait screen gains height
// instead of squeezing a landscape layout). It makes a child "Camera", an
// orthographic camera matching the UI, for screen-point conversions.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace taxi {

class UiRoot : public Component {
public:
    static constexpr float kDefaultReferenceHeight = 720;

    explicit UiRoot(float referenceHeight = kDefaultReferenceHeight) : referenceHeight_(referenceHeight) {}

    [[nodiscard]] float referenceHeight() const { return referenceHeight_; }
    /// 0 (the default): only the height counts.
    [[nodiscard]] float referenceWidth() const { return referenceWidth_; }
    void setReferenceWidth(float units) { referenceWidth_ = units; }
    /// Screen pixels per UI unit for a frame of that size.
    [[nodiscard]] float pixelsPerUnit(int screenWidth, int screenHeight) const;
    /// The screen's size in UI units.
    [[nodiscard]] Vec2 uiSize(int screenWidth, int screenHeight) const;
    /// Screen pixels ((0,0) top-left) to root units (y up, centre origin) and back.
    [[nodiscard]] Vec2 screenToUi(const Vec2& screen, int screenWidth, int screenHeight) const;
    [[nodiscard]] Vec2 uiToScreen(const Vec2& ui, int screenWidth, int screenHeight) const;

    void awake() override;

private:
    float referenceHeight_;
    float referenceWidth_ = 0;
};

}  // namespace taxi
