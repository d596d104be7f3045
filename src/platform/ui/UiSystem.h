// UiSystem: the widget toolkit's service. Every frame, right after input, it
// places anchored widgets and routes each pointer to the touch colliders
// under "UI Root" trees (press, release, click, scroll drags); at render time
// it draws the trees in hierarchy order (later siblings on top) as a 2D
// overlay. Without a renderer it still routes pointers and records its draw
// list, so logic-only runs and tests behave the same.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/core/Service.h"
#include "platform/render/Canvas2D.h"
#include "platform/render/RenderOverlay.h"

namespace taxi {

class Button;
class Font;
class GameObject;
class Renderer;
class ScrollView;
class SpriteAtlas;
class TouchCollider;
class UiAnchor;
class UiRoot;
class Widget;
class Panel;

class AssetCache;

struct UiOptions {
    std::filesystem::path font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    std::filesystem::path boldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    /// Where the baked fonts are kept between runs (optional; must outlive the constructor call).
    AssetCache* cache = nullptr;
};

class UiSystem : public Service, public RenderOverlay {
public:
    /// Pixels a pointer must travel inside a scroll view before it drags instead of pressing.
    static constexpr float kDragThreshold = 12;

    /// Draws through the renderer when there is one (it must outlive this service).
    UiSystem(Runtime& runtime, Renderer* renderer, const UiOptions& options = {});
    ~UiSystem() override;
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    void beginFrame(Runtime& runtime) override;
    void render(Runtime& runtime) override;
    void drawOverlay(Runtime& runtime, Canvas2D& canvas) override;
    void rendererGone() override { renderer_ = nullptr; }

    [[nodiscard]] const std::shared_ptr<const SpriteAtlas>& atlas() const { return atlas_; }
    void setAtlas(std::shared_ptr<const SpriteAtlas> atlas) { atlas_ = std::move(atlas); }
    [[nodiscard]] const std::shared_ptr<Font>& font() const { return font_; }
    [[nodiscard]] const std::shared_ptr<Font>& boldFont() const { return boldFont_; }

    /// The draw list of the last frame when there is no renderer and
    /// recording is on (tests); otherwise nothing is painted without a renderer.
    [[nodiscard]] const Canvas2D& offlineCanvas() const { return offline_; }
    void setRecordsOffline(bool on) { recordsOffline_ = on; }
    /// The top-most switched-on touch collider's object under a screen point, or null.
    [[nodiscard]] GameObject* hitTest(const Vec2& screen);

    /// While set, no widget gets the pointers (something covers the whole
    /// screen); presses in progress end without a click.
    void setPointerBlocked(bool blocked) { pointerBlocked_ = blocked; }
    [[nodiscard]] bool pointerBlocked() const { return pointerBlocked_; }

    /// What happened to a button as the pointers were routed.
    enum class ButtonEvent : std::uint8_t { Press, Release, Click };
    /// Told of every press and release (a click: a release over the button)
    /// that the routing gives a button, in order (round recordings).
    void setButtonObserver(std::function<void(Button&, ButtonEvent)> observer) { observer_ = std::move(observer); }
    /// Presses and releases the button (a click) at the next frame's routing,
    /// as a pointer tapped on it would, hidden or not; for built-in players.
    void queueClick(Button& button);
    /// Gives the button a press or release now, as the routing does (replays).
    void deliver(Button& button, ButtonEvent event);
    /// Keeps a UI root to lay out (each root tells when it wakes): the layout
    /// looks at these rather than at every object at the scene's roots.
    void addRoot(const UiRoot& root);

private:
    bool pointerBlocked_ = false;
    std::function<void(Button&, ButtonEvent)> observer_;
    std::vector<Ref<Button>> queuedClicks_;
    struct Target {
        GameObject* object;
        std::array<Vec2, 4> corners;  // screen quad
        Rect clip;
        bool clipped;
        ScrollView* view;  // nearest scroll view above, for drags
    };
    struct Capture {
        int pointer;
        ObjectRef object;
        Ref<Button> button;
        Ref<ScrollView> view;
        Vec2 start, last;
        bool dragging;
    };
    struct Frame;
    // What the walks need among an object's components, found once per
    // change of its component set rather than cast every frame.
    struct Parts {
        SlotId object;
        std::uint32_t version = 0;
        const UiRoot* root = nullptr;
        const UiAnchor* anchor = nullptr;
        Widget* first = nullptr;
        Panel* panel = nullptr;
        ScrollView* view = nullptr;
        TouchCollider* collider = nullptr;
        Button* button = nullptr;
        std::uint32_t widgets = 0;  // bit i: component i is a widget
    };
    const Parts& partsOf(const GameObject& o);
    const Parts& findParts(const GameObject& o);

    void layout(Runtime& runtime);
    void walkAll(Runtime& runtime, Canvas2D* canvas);
    /// Finds the touch targets again, without painting.
    void findTargets(Runtime& runtime);
    void visit(GameObject& o, const Frame& parent, Canvas2D* canvas);
    void route(Runtime& runtime);
    [[nodiscard]] const Target* targetAt(const Vec2& screen) const;

    Runtime& runtime_;
    Renderer* renderer_;
    std::shared_ptr<const SpriteAtlas> atlas_;
    std::shared_ptr<Font> font_, boldFont_;
    Canvas2D offline_;
    std::vector<Target> targets_;
    std::vector<Capture> captures_;
    std::vector<Parts> parts_;  // by object slot
    std::vector<Ref<UiRoot>> uiRoots_;
    bool recordsOffline_ = false;
    bool targetsDrawn_ = false;  // the last draw left this frame's targets
    bool targetsStale_ = true;   // targets_ is older than the last layout
    bool measures_ = false;      // the last layout met a scroll view, which the walk measures
    // Per walk: the root being drawn and the screen it maps to.
    const UiRoot* root_ = nullptr;
    glm::mat3 rootInverse_{1};
    glm::mat3 toScreen_{1};
    float pixelsPerUnit_ = 1;
};

}  // namespace taxi
