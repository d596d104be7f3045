// Widget: the base of everything drawn under "UI Root": a rectangle of
// `size` units around its object's position (placed by `pivot`), a tint
// colour and an alpha that fades it and everything below it. UI units are
// the root's reference pixels, y up, origin at the screen centre.
#pragma once

#include <array>

#include "platform/core/Component.h"
#include "platform/render/Color.h"
#include "platform/render/Rect.h"

namespace taxi {

class Canvas2D;
class UiSystem;

/// What a widget needs to record its quads: local units to screen pixels.
struct WidgetDrawContext {
    Canvas2D& canvas;
    UiSystem& ui;
    glm::mat3 toScreen{1};  ///< the widget's local units (y up) to screen pixels (y down)
    /// Multiplies the widget's colour: alpha is the product of the alphas
    /// above (this widget's included), rgb darkens pressed buttons.
    Color tint = colors::kWhite;

    /// Screen corners of a local rectangle (x, y its bottom-left, y up):
    /// top-left, top-right, bottom-right, bottom-left on screen.
    [[nodiscard]] std::array<Vec2, 4> corners(const Rect& local) const;
};

class Widget : public Component {
public:
    [[nodiscard]] const Vec2& size() const { return size_; }
    void setSize(const Vec2& s) { size_ = s; }
    /// 0..1 in each axis: (0.5, 0.5) centres the rectangle on the object.
    [[nodiscard]] const Vec2& pivot() const { return pivot_; }
    void setPivot(const Vec2& p) { pivot_ = p; }
    [[nodiscard]] const Color& color() const { return color_; }
    void setColor(const Color& c) { color_ = c; }
    /// Fades this widget and its children (multiplied down the hierarchy).
    [[nodiscard]] float alpha() const { return alpha_; }
    void setAlpha(float a) { alpha_ = math::clamp01(a); }

    /// The rectangle in the object's local units, y up (x, y its bottom-left corner).
    [[nodiscard]] Rect localRect() const { return {-pivot_.x * size_.x, -pivot_.y * size_.y, size_.x, size_.y}; }

    /// Records this widget's quads (widgets that show nothing keep the default).
    virtual void draw(const WidgetDrawContext&) {}

private:
    Vec2 size_{100, 100};
    Vec2 pivot_{0.5f, 0.5f};
    Color color_ = colors::kWhite;
    float alpha_ = 1;
};

}  // namespace taxi
