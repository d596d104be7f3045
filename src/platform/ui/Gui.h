// Gui: the immediate-mode GUI pass. In its render step the runtime's GUI
// hooks run (Runtime::runGuiPass) and may call these functions to draw boxes,
// labels, textures and buttons at screen pixel rectangles ((0, 0) top-left),
// inside groups that offset and clip what they hold, tinted by a colour.
// Skin and colour reset at the start of every pass. Buttons answer the
// primary pointer: true on the frame it is released over the button it was
// pressed on.
#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/Service.h"
#include "platform/render/Canvas2D.h"
#include "platform/render/RenderOverlay.h"
#include "platform/ui/GuiStyle.h"

namespace taxi {

class Renderer;
class UiSystem;

enum class ScaleMode { StretchToFill, ScaleAndCrop, ScaleToFit };

class Gui : public Service, public RenderOverlay {
public:
    /// Uses the UI system's fonts; draws through the renderer when there is one.
    Gui(UiSystem& ui, Renderer* renderer);
    ~Gui() override;
    Gui(const Gui&) = delete;
    Gui& operator=(const Gui&) = delete;

    void render(Runtime& runtime) override;
    void drawOverlay(Runtime& runtime, Canvas2D& canvas) override;
    void rendererGone() override { renderer_ = nullptr; }

    // Inside the pass.
    [[nodiscard]] int screenWidth() const { return width_; }
    [[nodiscard]] int screenHeight() const { return height_; }
    /// The skin for what follows; null restores the default skin.
    void setSkin(std::shared_ptr<const GuiSkin> skin);
    [[nodiscard]] const GuiSkin& skin() const { return skin_ ? *skin_ : defaultSkin_; }
    /// Tint of everything drawn after (alpha too); values are clamped to 0..1 when drawn.
    [[nodiscard]] const Color& color() const { return color_; }
    void setColor(const Color& c) { color_ = c; }

    void box(const Rect& r, std::string_view text = {}, const GuiStyle* style = nullptr);
    void label(const Rect& r, std::string_view text, const GuiStyle* style = nullptr);
    void drawTexture(const Rect& r, const Texture* texture, ScaleMode mode = ScaleMode::StretchToFill);
    /// The texture stretched over the rectangle, turned about its centre by
    /// `degrees` clockwise on the screen.
    void drawTextureRotated(const Rect& r, const Texture* texture, float degrees);
    /// A button showing text (or a texture); true when it was clicked this frame.
    bool button(const Rect& r, std::string_view text, const GuiStyle* style = nullptr);
    bool button(const Rect& r, const Texture* image, const GuiStyle* style = nullptr);
    /// Starts a group: later rectangles are relative to its corner and clipped to it.
    void beginGroup(const Rect& r, const GuiStyle* style = nullptr);
    void endGroup();

    /// A layer drawn after every GUI hook, in the order added. While its
    /// `modal` answers true it covers the screen: only top layers' buttons
    /// answer the pointer and no widget gets it. Remove it before its owner goes
    /// (not from inside its own draw).
    int addTopLayer(std::function<void(Gui&)> draw, std::function<bool()> modal);
    void removeTopLayer(int id);

    /// The draw list of the last pass when there is no renderer (tests).
    [[nodiscard]] const Canvas2D& offlineCanvas() const { return offline_; }
    /// Without a renderer, whether the pass records what it draws (the
    /// default, for tests). When not, the hooks still run and the buttons
    /// still answer the pointer, but nothing is drawn.
    void setRecordsOffline(bool on) { recordsOffline_ = on; }
    /// Inside the pass: whether what is drawn goes anywhere. Hooks that only
    /// draw can skip their work when not.
    [[nodiscard]] bool drawing() const { return canvas_ != nullptr; }

private:
    void runPass(Runtime& runtime, Canvas2D* canvas);
    [[nodiscard]] Rect toScreen(const Rect& r) const;
    void drawStyle(const Rect& screen, const GuiStyle& style, bool active, std::string_view text);
    bool interact(const Rect& screen, bool& active);

    struct TopLayer {
        int id;
        std::function<void(Gui&)> draw;
        std::function<bool()> modal;
    };
    std::vector<TopLayer> topLayers_;
    int lastLayerId_ = 0;
    bool modal_ = false;  // a top layer covers the screen this pass
    bool inTopLayers_ = false;
    bool recordsOffline_ = true;

    UiSystem& ui_;
    Renderer* renderer_;
    Canvas2D offline_;
    Canvas2D* canvas_ = nullptr;
    Runtime* runtime_ = nullptr;
    GuiSkin defaultSkin_;
    std::shared_ptr<const GuiSkin> skin_;
    Color color_ = colors::kWhite;
    std::vector<Vec2> groups_;
    int width_ = 0, height_ = 0;
};

}  // namespace taxi
