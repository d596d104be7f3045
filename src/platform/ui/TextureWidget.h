// TextureWidget: a whole texture (a download, a generated picture) drawn in
// the widget's rectangle.
#pragma once

#include <memory>

#include "platform/render/Texture.h"
#include "platform/ui/Widget.h"

namespace taxi {

class TextureWidget : public Widget {
public:
    [[nodiscard]] const std::shared_ptr<Texture>& texture() const { return texture_; }
    /// Null or blank textures draw nothing.
    void setTexture(std::shared_ptr<Texture> t) { texture_ = std::move(t); }
    /// Part of the texture shown (0..1, v = 0 at the top).
    void setUvRect(const Rect& uv) { uv_ = uv; }

    void draw(const WidgetDrawContext& ctx) override;

private:
    std::shared_ptr<Texture> texture_;
    Rect uv_{0, 0, 1, 1};
};

}  // namespace taxi
