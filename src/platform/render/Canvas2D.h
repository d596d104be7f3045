// Canvas2D: the frame's 2D draw list (widgets, then the GUI pass), in screen
// pixels with (0, 0) at the top-left. Quads are recorded in order with a clip
// rectangle; the renderer draws them after the 3D cameras. Without a renderer
// the list is still filled, which lets tests check layout. Storage is sized
// once and reused every frame.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/render/Color.h"
#include "platform/render/Rect.h"

namespace taxi {

class Texture;

struct DrawQuad {
    const Texture* texture = nullptr;  ///< null: plain colour
    std::array<Vec2, 4> corners;       ///< top-left, top-right, bottom-right, bottom-left
    Rect uv{0, 0, 1, 1};               ///< texture coordinates, v = 0 at the picture's top
    Color color = colors::kWhite;
    std::int32_t clip = -1;  ///< index into clips(); -1 none
};

class Canvas2D {
public:
    explicit Canvas2D(std::size_t reserveQuads = 8192);

    /// Forgets last frame's quads and clips; the storage stays.
    void clear();
    void setSize(int width, int height) {
        width_ = width;
        height_ = height;
    }
    [[nodiscard]] int width() const { return width_; }
    [[nodiscard]] int height() const { return height_; }

    /// An axis-aligned quad. Blank textures draw nothing.
    void drawRect(const Texture* texture, const Rect& rect, const Rect& uv, const Color& color);
    void drawRect(const Rect& rect, const Color& color) { drawRect(nullptr, rect, {0, 0, 1, 1}, color); }
    /// A quad with free corners (rotated widgets).
    void drawQuad(const Texture* texture, const std::array<Vec2, 4>& corners, const Rect& uv, const Color& color);

    /// Restricts the following quads to a rectangle (intersected with the current one).
    void pushClip(const Rect& rect);
    void popClip();

    [[nodiscard]] std::span<const DrawQuad> quads() const { return quads_; }
    [[nodiscard]] std::span<const Rect> clips() const { return clips_; }

private:
    std::vector<DrawQuad> quads_;
    std::vector<Rect> clips_;
    std::vector<std::int32_t> clipStack_;
    int width_ = 0, height_ = 0;
};

}  // namespace taxi
