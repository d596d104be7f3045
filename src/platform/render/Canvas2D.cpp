/*
 * Records the frame's quads, each stamped with the index of the clip on top of the stack. Popped
 * rectangles stay in clips_, because quads already recorded refer to them by index; clear()
 * therefore empties all three lists together.
 */
#include "platform/render/Canvas2D.h"

#include "platform/render/Texture.h"

namespace taxi {

Canvas2D::Canvas2D(std::size_t reserveQuads) {
    quads_.reserve(reserveQuads);
    clips_.reserve(256);
    clipStack_.reserve(64);
}

void Canvas2D::clear() {
    quads_.clear();
    clips_.clear();
    clipStack_.clear();
}

void Canvas2D::drawRect(const Texture* texture, const Rect& r, const Rect& uv, const Color& color) {
    drawQuad(texture, {Vec2(r.x, r.y), Vec2(r.xMax(), r.y), Vec2(r.xMax(), r.yMax()), Vec2(r.x, r.yMax())}, uv, color);
}

void Canvas2D::drawQuad(const Texture* texture, const std::array<Vec2, 4>& corners, const Rect& uv,
                        const Color& color) {
    if (texture && texture->blank()) return;
    if (color.a <= 0) return;
    const std::int32_t clip = clipStack_.empty() ? -1 : clipStack_.back();
    // Nothing can show through an empty clip, so the quad is dropped instead of recorded.
    if (clip >= 0 && clips_[static_cast<std::size_t>(clip)].empty()) return;
    quads_.push_back({texture, corners, uv, color, clip});
}

void Canvas2D::pushClip(const Rect& rect) {
    Rect r = rect;
    // The top of the stack already holds the overlap of those below, so one intersection is
    // enough: 0..100 and then 50..150 leaves 50..100.
    if (!clipStack_.empty()) r = r.intersect(clips_[static_cast<std::size_t>(clipStack_.back())]);
    clips_.push_back(r);
    clipStack_.push_back(static_cast<std::int32_t>(clips_.size() - 1));
}

// Popping an empty stack does nothing.
void Canvas2D::popClip() {
    if (!clipStack_.empty()) clipStack_.pop_back();
}

}  // namespace taxi
