/*
 * Runs one GUI pass per frame and turns the calls made in it into canvas quads and button answers.
 * The pass starts from the renderer's overlay call or, with no renderer, from render(); both go
 * through runPass(), which resets the state, runs the hooks, then draws the top layers. Rectangles
 * arrive relative to the innermost group, pass through toScreen() once, and are then drawn and
 * tested against the pointer in screen pixels. The canvas and runtime pointers are set only during
 * a pass, so outside it drawing does nothing and buttons answer false.
 */
#include "platform/ui/Gui.h"

#include <cmath>

#include "common/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"
#include "platform/ui/Font.h"
#include "platform/ui/UiSystem.h"

namespace taxi {

Gui::Gui(UiSystem& ui, Renderer* renderer) : ui_(ui), renderer_(renderer), offline_(2048) {
    groups_.reserve(16);
    if (renderer_) renderer_->addOverlay(*this);
}

// rendererGone() clears the pointer, so a renderer that went first is not called here.
Gui::~Gui() {
    if (renderer_) renderer_->removeOverlay(*this);
}

void Gui::render(Runtime& runtime) {
    if (renderer_) return;  // the renderer calls drawOverlay
    offline_.clear();
    offline_.setSize(taxi::screenWidth(runtime), taxi::screenHeight(runtime));
    runPass(runtime, recordsOffline_ ? &offline_ : nullptr);
}

void Gui::drawOverlay(Runtime& runtime, Canvas2D& canvas) { runPass(runtime, &canvas); }

void Gui::runPass(Runtime& runtime, Canvas2D* canvas) {
    canvas_ = canvas;
    runtime_ = &runtime;
    width_ = taxi::screenWidth(runtime);
    height_ = taxi::screenHeight(runtime);
    skin_.reset();
    color_ = colors::kWhite;
    groups_.clear();
    modal_ = false;
    // Settled before the hooks run, because their buttons already depend on it in interact(). A
    // layer without a modal function does not cover the screen.
    for (const TopLayer& layer : topLayers_) modal_ = modal_ || (layer.modal && layer.modal());
    runtime.runGuiPass();
    // Groups left open by a hook end with the pass.
    while (!groups_.empty()) endGroup();
    inTopLayers_ = true;
    for (std::size_t i = 0; i < topLayers_.size(); ++i) {
        topLayers_[i].draw(*this);
        while (!groups_.empty()) endGroup();
    }
    inTopLayers_ = false;
    // Set on every pass, false included, so widgets get the pointer back once no modal layer
    // remains.
    ui_.setPointerBlocked(modal_);
    canvas_ = nullptr;
    runtime_ = nullptr;
}

void Gui::setSkin(std::shared_ptr<const GuiSkin> skin) { skin_ = std::move(skin); }

// Only the innermost offset is needed, as beginGroup() stores corners already in screen pixels. A
// group at (100, 50) holding one at (10, 10) stores (110, 60), and a rectangle at (5, 5) in that
// lands at (115, 65).
Rect Gui::toScreen(const Rect& r) const {
    const Vec2 o = groups_.empty() ? Vec2(0) : groups_.back();
    return {r.x + o.x, r.y + o.y, r.width, r.height};
}

void Gui::drawStyle(const Rect& s, const GuiStyle& style, bool active, std::string_view text) {
    if (!canvas_) return;
    // The active state counts only when it has a background; otherwise the normal state is used
    // whole, text colour included.
    const GuiStyleState& state = active && style.active.background ? style.active : style.normal;
    if (const Texture* bg = state.background.get(); bg && !bg->blank()) {
        const Vec4 b = style.border;
        if (b.x + b.y + b.z + b.w <= 0)
            canvas_->drawRect(bg, s, {0, 0, 1, 1}, color_);
        else {
            // Nine slices in pixels of the background picture.
            const float l = std::min(b.x, s.width * 0.5f), r = std::min(b.z, s.width * 0.5f);
            // Insets are capped at half the box so opposite edges cannot cross. With 20 pixel
            // borders a box 30 wide gets two 15 pixel edges, and the empty middle column is
            // skipped below.
            const float t = std::min(b.y, s.height * 0.5f), bt = std::min(b.w, s.height * 0.5f);
            const float xs[4] = {s.x, s.x + l, s.xMax() - r, s.xMax()};
            const float ys[4] = {s.y, s.y + t, s.yMax() - bt, s.yMax()};
            const float tw = static_cast<float>(bg->width()), th = static_cast<float>(bg->height());
            // Texture cuts use the uncapped border, so a small box squeezes its corners rather
            // than cropping them. A 16 pixel border on a 64 pixel picture cuts at 0.25 and 0.75.
            const float us[4] = {0, b.x / tw, 1 - b.z / tw, 1};
            const float vs[4] = {0, b.y / th, 1 - b.w / th, 1};
            for (int row = 0; row < 3; ++row)
                for (int col = 0; col < 3; ++col)
                    if (xs[col + 1] > xs[col] && ys[row + 1] > ys[row])
                        canvas_->drawRect(bg, {xs[col], ys[row], xs[col + 1] - xs[col], ys[row + 1] - ys[row]},
                                          {us[col], vs[row], us[col + 1] - us[col], vs[row + 1] - vs[row]}, color_);
        }
    }
    if (text.empty()) return;
    const Font* font = style.bold ? ui_.boldFont().get() : ui_.font().get();
    if (!font) return;
    const Rect inner{s.x + style.padding.x, s.y + style.padding.y, s.width - style.padding.x - style.padding.z,
                     s.height - style.padding.y - style.padding.w};
    TextStyle ts;
    ts.size = style.fontSize;
    ts.align = style.align;
    ts.valign = style.valign;
    ts.wrap = style.wrap;
    const Color c = state.textColor * color_;
    layoutText(*font, text, inner, ts,
               [&](const Rect& g, const Rect& uv) { canvas_->drawRect(font->atlas().get(), g, uv, c); });
}

int Gui::addTopLayer(std::function<void(Gui&)> draw, std::function<bool()> modal) {
    // Ids start at 1 and are not reused after a removal, so an old id cannot remove a newer layer.
    topLayers_.push_back({++lastLayerId_, std::move(draw), std::move(modal)});
    return lastLayerId_;
}

void Gui::removeTopLayer(int id) {
    std::erase_if(topLayers_, [id](const TopLayer& l) { return l.id == id; });
}

// Takes a rectangle already in screen pixels. A click needs both the press and the release inside
// it; `active` drops while a held pointer is dragged off and returns when it comes back.
bool Gui::interact(const Rect& s, bool& active) {
    active = false;
    if (modal_ && !inTopLayers_) return false;  // covered by a top layer
    const Input* input = runtime_ ? runtime_->service<Input>() : nullptr;
    if (!input) return false;
    const Pointer& p = input->primaryPointer();
    // Inside the innermost group's clip, too.
    const bool pressedHere = s.contains(p.pressPosition);
    active = p.held && pressedHere && s.contains(p.position);
    return p.up && pressedHere && s.contains(p.position);
}

void Gui::box(const Rect& r, std::string_view text, const GuiStyle* style) {
    drawStyle(toScreen(r), style ? *style : skin().box, false, text);
}

void Gui::label(const Rect& r, std::string_view text, const GuiStyle* style) {
    drawStyle(toScreen(r), style ? *style : skin().label, false, text);
}

void Gui::drawTexture(const Rect& r, const Texture* texture, ScaleMode mode) {
    if (!canvas_ || !texture || texture->blank()) return;
    Rect s = toScreen(r);
    Rect uv{0, 0, 1, 1};
    const float aspect = static_cast<float>(texture->width()) / static_cast<float>(texture->height());
    // A box of zero height takes the texture's own aspect, which avoids dividing by zero.
    const float boxAspect = s.height > 0 ? s.width / s.height : aspect;
    if (mode == ScaleMode::ScaleToFit) {
        // A texture wider than the box keeps the full width and is centred vertically: 200 by 100
        // in a 100 by 100 box draws 50 high, 25 down.
        if (aspect > boxAspect) {
            const float h = s.width / aspect;
            s = {s.x, s.y + (s.height - h) * 0.5f, s.width, h};
        } else {
            const float w = s.height * aspect;
            s = {s.x + (s.width - w) * 0.5f, s.y, w, s.height};
        }
    } else if (mode == ScaleMode::ScaleAndCrop) {
        if (aspect > boxAspect) {
            // Cropping leaves the box alone and narrows the uv instead. For the same 2:1 texture
            // in a square box u is 0.5, so the middle half from 0.25 to 0.75 shows.
            const float u = boxAspect / aspect;
            uv = {(1 - u) * 0.5f, 0, u, 1};
        } else {
            const float v = aspect / boxAspect;
            uv = {0, (1 - v) * 0.5f, 1, v};
        }
    }
    canvas_->drawRect(texture, s, uv, color_);
}

bool Gui::button(const Rect& r, std::string_view text, const GuiStyle* style) {
    const Rect s = toScreen(r);
    bool active = false;
    // Tested before drawing so that the pressed look shows in the same pass.
    const bool clicked = interact(s, active);
    drawStyle(s, style ? *style : skin().button, active, text);
    return clicked;
}

void Gui::drawTextureRotated(const Rect& r, const Texture* texture, float degrees) {
    if (!canvas_ || !texture || texture->blank()) return;
    const Rect s = toScreen(r);
    const Vec2 c = s.center(), half(s.width * 0.5f, s.height * 0.5f);
    // Screen y runs down, so this turn is clockwise as seen.
    const float a = degrees * math::kDeg2Rad;
    const float cs = std::cos(a), sn = std::sin(a);
    // Turns an offset from the centre. The corners below go round from top left in the unturned
    // order, which keeps the uv attached to the picture.
    const auto turn = [&](float x, float y) { return c + Vec2(x * cs - y * sn, x * sn + y * cs); };
    canvas_->drawQuad(texture,
                      {turn(-half.x, -half.y), turn(half.x, -half.y), turn(half.x, half.y), turn(-half.x, half.y)},
                      {0, 0, 1, 1}, color_);
}

bool Gui::button(const Rect& r, const Texture* image, const GuiStyle* style) {
    const Rect s = toScreen(r);
    bool active = false;
    const bool clicked = interact(s, active);
    const GuiStyle& st = style ? *style : skin().button;
    drawStyle(s, st, active, {});
    if (canvas_ && image && !image->blank()) {
        const Rect inner{s.x + st.padding.x, s.y + st.padding.y, s.width - st.padding.x - st.padding.z,
                         s.height - st.padding.y - st.padding.w};
        // The picture has no active state of its own, so it darkens while held; alpha is kept.
        const Color c = active ? Color(Vec3(color_) * 0.85f, color_.a) : color_;
        canvas_->drawRect(image, inner, {0, 0, 1, 1}, c);
    }
    return clicked;
}

void Gui::beginGroup(const Rect& r, const GuiStyle* style) {
    const Rect s = toScreen(r);
    // Drawn before the offset and clip are pushed, since the background belongs to the outer
    // group.
    if (style) drawStyle(s, *style, false, {});
    groups_.push_back({s.x, s.y});
    if (canvas_) canvas_->pushClip(s);
}

void Gui::endGroup() {
    // A surplus endGroup() is ignored, which keeps clip pops matched to pushes.
    if (groups_.empty()) return;
    groups_.pop_back();
    if (canvas_) canvas_->popClip();
}

}  // namespace taxi
