// Sprite: a picture from the sprite atlas by name, drawn simple, nine-slice
// (sliced) or partly (filled, by fill amount). Switching the component off
// hides it; its children still draw.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/Widget.h"

namespace taxi {

class SpriteAtlas;

enum class SpriteType { Simple, Sliced, Filled };
enum class FillDirection { Horizontal, Vertical };

class Sprite : public Widget {
public:
    Sprite() = default;
    explicit Sprite(std::string name) : name_(std::move(name)) {}

    /// The sprite's name in the atlas; an unknown name draws nothing.
    [[nodiscard]] const std::string& spriteName() const { return name_; }
    void setSpriteName(std::string_view name) { name_ = name; }
    [[nodiscard]] SpriteType type() const { return type_; }
    void setType(SpriteType t) { type_ = t; }
    /// 0..1: how much of a filled sprite shows (from the left or the bottom).
    [[nodiscard]] float fillAmount() const { return fill_; }
    void setFillAmount(float f) { fill_ = math::clamp01(f); }
    [[nodiscard]] FillDirection fillDirection() const { return fillDirection_; }
    void setFillDirection(FillDirection d) { fillDirection_ = d; }
    /// Fills from the right (or top) instead.
    [[nodiscard]] bool fillInvert() const { return fillInvert_; }
    void setFillInvert(bool on) { fillInvert_ = on; }
    /// An atlas of its own; null uses the UI's atlas.
    void setAtlas(std::shared_ptr<const SpriteAtlas> atlas) { atlas_ = std::move(atlas); }
    /// Resizes the widget to the sprite's pixel size (false for an unknown name).
    bool makePixelPerfect(const SpriteAtlas& atlas);

    void draw(const WidgetDrawContext& ctx) override;

private:
    std::string name_;
    SpriteType type_ = SpriteType::Simple;
    float fill_ = 1;
    FillDirection fillDirection_ = FillDirection::Horizontal;
    bool fillInvert_ = false;
    std::shared_ptr<const SpriteAtlas> atlas_;
};

}  // namespace taxi
