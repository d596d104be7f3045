// UiRoot: marks the root of a widget tree ("UI Root"). Its units are
// reference pixels: the reference height fills the screen's height and the
// width follows the screen's shape, unless that would leave less than the
// minimum width; then the minimum width fills the screen's width and the
// height follows (a portrait window gets more height, not a cut-off UI). It makes a child "Camera", an
// orthographic camera matching the UI, for screen-point conversions.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace taxi {

class UiRoot : public Component {
public:
    static constexpr float kDefaultReferenceHeight = 720;

    /// `minimumWidth` 0: the width is whatever the screen's shape gives.
    explicit UiRoot(float referenceHeight = kDefaultReferenceHeight, float minimumWidth = 0)
        : referenceHeight_(referenceHeight), minimumWidth_(minimumWidth) {}

    [[nodiscard]] float referenceHeight() const { return referenceHeight_; }
    [[nodiscard]] float minimumWidth() const { return minimumWidth_; }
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
    float minimumWidth_;
};

}  // namespace taxi
