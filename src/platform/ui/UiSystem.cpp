/*
 * Lays out, paints and hit-tests widget trees, and turns pointers into button and scroll events.
 * Layout places anchored objects; then one walk computes each object's screen transform, paints if
 * it has a canvas, measures scroll content and records touch targets in paint order. A draw does
 * both steps, and the next beginFrame routes pointers against the targets that draw left. With no
 * draw in between, beginFrame lays out itself and walks without a canvas when needed. Captures and
 * queued clicks hold references that are looked up again before use, as their objects may be gone
 * by then.
 */
#include "platform/ui/UiSystem.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Panel.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TouchCollider.h"
#include "platform/ui/UiAnchor.h"
#include "platform/ui/UiRoot.h"
#include "platform/ui/Widget.h"

namespace taxi {

namespace {

// The x-y part of a 4x4 pose as a 2D affine matrix.
glm::mat3 affine2D(const Mat4& m) {
    return glm::mat3(glm::vec3(m[0][0], m[0][1], 0), glm::vec3(m[1][0], m[1][1], 0), glm::vec3(m[3][0], m[3][1], 1));
}

glm::mat3 translate2D(const Vec2& t) { return glm::mat3(glm::vec3(1, 0, 0), glm::vec3(0, 1, 0), glm::vec3(t, 1)); }
glm::mat3 scale2D(float s) { return glm::mat3(glm::vec3(s, 0, 0), glm::vec3(0, s, 0), glm::vec3(0, 0, 1)); }

// Clips are upright rectangles, so a rotated panel clips to the box around its corners rather than
// to its exact outline.
Rect boundingBox(const std::array<Vec2, 4>& q) {
    Vec2 lo = q[0], hi = q[0];
    for (const Vec2& p : q) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// Inside a convex quad given in order (either winding).
bool insideQuad(const std::array<Vec2, 4>& q, const Vec2& p) {
    int sign = 0;
    for (int i = 0; i < 4; ++i) {
        const Vec2 a = q[static_cast<std::size_t>(i)], b = q[static_cast<std::size_t>((i + 1) % 4)];
        const float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        const int s = cross > 0 ? 1 : (cross < 0 ? -1 : 0);
        // Zero means the point lies on this edge's line. Skipping it makes the quad's border count
        // as inside.
        if (s == 0) continue;
        if (sign == 0)
            sign = s;
        else if (s != sign)
            return false;
    }
    return sign != 0;  // a quad shrunk to a point (a widget scaled to zero) holds nothing
}

}  // namespace

// State handed down the walk. Each object changes its own copy, so siblings don't affect one
// another; the extent pointers are the exception, as they lead back to locals in the scroll view's
// own visit call, which all its measured descendants share.
struct UiSystem::Frame {
    glm::mat3 extra{1};  // root-space adjustments above (scroll offsets, pressed buttons)
    Color tint = colors::kWhite;
    Rect clip;
    bool clipped = false;
    ScrollView* view = nullptr;
    // Content extent of the scroll view being measured (its local units, unscrolled).
    ScrollView* measuring = nullptr;
    glm::mat3 measureInverse{1};
    float* extentTop = nullptr;
    float* extentBottom = nullptr;
    float* extentLeft = nullptr;
    float* extentRight = nullptr;
};

UiSystem::UiSystem(Runtime& runtime, Renderer* renderer, const UiOptions& options)
    : runtime_(runtime), renderer_(renderer), offline_(4096) {
    font_ = Font::load(options.font, runtime.log(), options.cache);
    boldFont_ = Font::load(options.boldFont, runtime.log(), options.cache);
    targets_.reserve(256);
    captures_.reserve(16);
    if (renderer_) renderer_->addOverlay(*this);
    // The roots made before this service (the later ones tell when they wake).
    std::vector<UiRoot*> existing;
    for (GameObject* root : runtime.roots()) root->getComponentsInChildren(existing, true);
    for (const UiRoot* r : existing) addRoot(*r);
}

// The constructor's scan and a root's own awake may both report the same root, so repeats are
// ignored. Entries whose root is gone are dropped by layout.
void UiSystem::addRoot(const UiRoot& root) {
    for (const Ref<UiRoot>& r : uiRoots_)
        if (r.get() == &root) return;
    uiRoots_.emplace_back(&root);
}

UiSystem::~UiSystem() {
    if (renderer_) renderer_->removeOverlay(*this);
}

void UiSystem::beginFrame(Runtime& runtime) {
    // Nothing changes between the last draw and this frame's input: pointers
    // meet what was drawn. Without a draw the walk finds the targets here.
    if (!targetsDrawn_) {
        layout(runtime);
        // Layout may have moved things since targets_ was filled. If the walk below is skipped,
        // this flag makes hitTest redo it on demand.
        targetsStale_ = true;
        // The walk is needed only to measure scroll views or to route a
        // pointer; otherwise hitTest finds the targets when asked.
        const Input* input = runtime.service<Input>();
        if (measures_ || (input && !input->pointers().empty())) findTargets(runtime);
    }
    // Cleared each frame so that only a draw made after this point spares the next frame its own
    // layout.
    targetsDrawn_ = false;
    route(runtime);
}

void UiSystem::render(Runtime& runtime) {
    if (renderer_ || !recordsOffline_) return;  // the renderer calls drawOverlay
    offline_.clear();
    offline_.setSize(screenWidth(runtime), screenHeight(runtime));
    drawOverlay(runtime, offline_);
}

// Painting and target collection share one walk, so the pointers of the next frame meet exactly
// the transforms and clips that were painted.
void UiSystem::drawOverlay(Runtime& runtime, Canvas2D& canvas) {
    layout(runtime);
    targets_.clear();
    walkAll(runtime, &canvas);
    targetsDrawn_ = true;
    targetsStale_ = false;
}

void UiSystem::findTargets(Runtime& runtime) {
    targets_.clear();
    walkAll(runtime, nullptr);
    targetsStale_ = false;
}

const UiSystem::Parts& UiSystem::partsOf(const GameObject& o) {
    // Small enough to inline in the walks: most objects are unchanged.
    const SlotId id = o.id();
    if (id.index < parts_.size()) {
        const Parts& p = parts_[id.index];
        // Both checks matter: the id tells whether the slot still belongs to this object, the
        // version whether its components have changed since they were looked up.
        if (p.object == id && p.version == o.componentsVersion()) return p;
    }
    return findParts(o);
}

// Rebuilds an object's cache entry. It may resize parts_, which moves the entries, so a reference
// returned earlier must not be used after this runs for another object.
const UiSystem::Parts& UiSystem::findParts(const GameObject& o) {
    const SlotId id = o.id();
    if (parts_.size() <= id.index) parts_.resize(id.index + 1);
    Parts& p = parts_[id.index];
    p = Parts{};
    p.object = id;
    p.version = o.componentsVersion();
    const auto components = o.components();
    for (std::size_t i = 0; i < components.size(); ++i) {
        Component* comp = components[i].get();
        // For root, anchor and first widget the earliest component wins; for panel, collider and
        // button the latest does. The view follows the panel, so it is null when the last panel is
        // not a scroll view.
        if (!p.root) p.root = dynamic_cast<const UiRoot*>(comp);
        if (!p.anchor) p.anchor = dynamic_cast<const UiAnchor*>(comp);
        if (auto* wdg = dynamic_cast<Widget*>(comp)) {
            // The mask has room for components 0 to 31; visit falls back to a cast for later ones.
            // Widgets at positions 1 and 2 give the mask 6.
            if (i < 32) p.widgets |= 1u << i;
            if (!p.first) p.first = wdg;
            if (auto* panel = dynamic_cast<Panel*>(wdg)) {
                p.panel = panel;
                p.view = dynamic_cast<ScrollView*>(panel);
            }
        } else if (auto* tc = dynamic_cast<TouchCollider*>(comp))
            p.collider = tc;
        else if (auto* b = dynamic_cast<Button*>(comp))
            p.button = b;
    }
    return p;
}

void UiSystem::layout(Runtime& runtime) {
    const int w = screenWidth(runtime), h = screenHeight(runtime);
    measures_ = false;
    bool gone = false;
    for (const Ref<UiRoot>& ref : uiRoots_) {
        const UiRoot* ui = ref.get();
        // Dead entries are only noted here and erased after the loop, since erasing now would
        // upset the iteration.
        gone = gone || !ui;
        if (!ui) continue;
        GameObject* root = &ui->gameObject();
        // Laid out as the root of its own tree, and as its object's first UI root.
        if (root->parent() || !root->activeInHierarchy() || partsOf(*root).root != ui) continue;
        const Vec2 size = ui->uiSize(w, h);
        // The point-conversion camera sees the whole UI, however tall a narrow window makes it.
        if (GameObject* cam = root->findChild("Camera"))
            if (auto* c = cam->getComponent<Camera>(); c && c->orthographicSize() != size.y * 0.5f)
                c->setOrthographicSize(size.y * 0.5f);
        // Visits parents before children: moving or scaling a parent also moves what is below it,
        // so a child's anchor has to be applied afterwards. The lambda takes itself as an argument
        // in order to recurse.
        auto place = [&](auto&& self, GameObject& o) -> void {
            if (!o.activeInHierarchy()) return;
            const Parts& parts = partsOf(o);
            if (parts.view) measures_ = true;
            if (const auto* a = parts.anchor; a && a->enabled()) {
                const Vec2 p = a->point(size);
                // The anchor point is in root units, so it goes through the root's transform even
                // when the object sits deeper in the tree. Only x and y are written; the object
                // keeps its own z.
                const Vec3 world = root->transform().transformPoint(Vec3(p, 0));
                const Vec3 now = o.transform().position();
                // Written only when it moved, so transforms stay clean between resizes.
                if (glm::length(Vec2(world) - Vec2(now)) > 1e-4f) o.transform().setPosition({world.x, world.y, now.z});
                if (a->covers()) {
                    const float k = a->coverScale(size);
                    if (o.transform().localScale().x != k) o.transform().setLocalScale(Vec3(k, k, 1));
                }
            }
            for (GameObject* c : o.children()) self(self, *c);
        };
        place(place, *root);
    }
    if (gone) std::erase_if(uiRoots_, [](const Ref<UiRoot>& r) { return !r.get(); });
}

void UiSystem::walkAll(Runtime& runtime, Canvas2D* canvas) {
    const int w = screenWidth(runtime), h = screenHeight(runtime);
    // Goes through the runtime's roots rather than uiRoots_, whose order is that of registration,
    // so trees are painted in the runtime's order.
    for (GameObject* root : runtime.roots()) {
        if (!root->activeInHierarchy()) continue;
        const UiRoot* ui = partsOf(*root).root;
        if (!ui) continue;
        root_ = ui;
        pixelsPerUnit_ = ui->pixelsPerUnit(w, h);
        // Takes world poses into root space, where the scroll and press adjustments are applied
        // before the mapping to pixels. For a 1280x720 screen at one pixel per unit, root point
        // (0, 0) lands on (640, 360) and (0, 360) on the top edge.
        rootInverse_ = glm::inverse(affine2D(root->transform().localToWorldMatrix()));
        // Root units (y up, centre origin) to screen pixels (y down, top-left origin).
        toScreen_ = glm::mat3(glm::vec3(pixelsPerUnit_, 0, 0), glm::vec3(0, -pixelsPerUnit_, 0),
                              glm::vec3(static_cast<float>(w) * 0.5f, static_cast<float>(h) * 0.5f, 1));
        Frame top;
        // The walk starts at the children, so components on the root object itself are neither
        // painted nor made touch targets.
        for (GameObject* c : root->children()) visit(*c, top, canvas);
    }
    root_ = nullptr;
}

// The order of steps matters: the object paints and records its target first, then sets up
// clipping and scrolling for its children, and reports the scroll extent once they have all been
// visited. An inactive object drops its whole subtree.
void UiSystem::visit(GameObject& o, const Frame& parent, Canvas2D* canvas) {
    if (!o.activeInHierarchy()) return;
    const glm::mat3 local = rootInverse_ * affine2D(o.transform().localToWorldMatrix());
    Frame frame = parent;

    const Parts& parts = partsOf(o);
    // The pointers are copied out of the cache entry because visiting children can grow parts_ and
    // move it. Don't read `parts` after the recursion below.
    Widget* const first = parts.first;
    Panel* const panel = parts.panel;
    ScrollView* const view = parts.view;
    TouchCollider* const collider = parts.collider;
    Button* const button = parts.button;
    // Opacity multiplies down the tree: 0.5 inside 0.5 paints at 0.25. Only the object's first
    // widget contributes.
    if (first) frame.tint.a *= first->alpha();
    if (button && button->pressed() && button->isActiveAndEnabled()) {
        // Pressed: this subtree shrinks about the button's origin and darkens.
        frame.extra = frame.extra * local * scale2D(button->pressedScale()) * glm::inverse(local);
        frame.tint = Color(Vec3(frame.tint) * button->pressedDarken(), frame.tint.a);
    }
    const glm::mat3 toScreen = toScreen_ * frame.extra * local;

    // Grow the extent of the scroll view being measured.
    if (parent.measuring && first) {
        // Uses the parent's frame, so a scroll view is not counted in its own content, though an
        // outer view does count it. All four corners are taken because a rotated widget can reach
        // farthest with any of them.
        const Rect r = first->localRect();
        const glm::mat3 toView = parent.measureInverse * frame.extra * local;
        for (const Vec2 corner : {Vec2(r.x, r.y), Vec2(r.xMax(), r.yMax()), Vec2(r.x, r.yMax()), Vec2(r.xMax(), r.y)}) {
            const Vec2 v(toView * glm::vec3(corner, 1));
            *parent.extentTop = std::max(*parent.extentTop, v.y);
            *parent.extentBottom = std::min(*parent.extentBottom, v.y);
            *parent.extentLeft = std::min(*parent.extentLeft, v.x);
            *parent.extentRight = std::max(*parent.extentRight, v.x);
        }
    }

    if (canvas) {
        WidgetDrawContext ctx{*canvas, *this, toScreen, frame.tint};
        const auto components = o.components();
        for (std::size_t i = 0; i < components.size(); ++i) {
            const bool isWidget =
                i < 32 ? (parts.widgets >> i & 1u) != 0 : dynamic_cast<Widget*>(components[i].get()) != nullptr;
            if (!isWidget) continue;
            auto* wdg = static_cast<Widget*>(components[i].get());
            if (wdg->enabled()) wdg->draw(ctx);
        }
    }
    // An enabled collider needs something to give it a shape: its explicit area, or else the
    // object's first widget.
    if (collider && collider->enabled() && (first || collider->area())) {
        const Rect area = collider->area() ? *collider->area() : first->localRect();
        WidgetDrawContext probe{offline_, *this, toScreen};
        // Recorded before this object's own clip and view are applied, so the target carries those
        // of its ancestors only. The position in the list also serves as depth: later means on
        // top.
        targets_.push_back({&o, probe.corners(area), frame.clip, frame.clipped, frame.view});
    }

    bool pushed = false;
    // The limits start inverted, so top > bottom holds only after a descendant has been measured;
    // until then the view's content extent is left alone.
    float top = -1e30f, bottom = 1e30f, left = 1e30f, right = -1e30f;
    if (panel && panel->clipping()) {
        WidgetDrawContext probe{offline_, *this, toScreen};
        const Rect box = boundingBox(probe.corners(panel->localRect()));
        frame.clip = frame.clipped ? frame.clip.intersect(box) : box;
        frame.clipped = true;
        if (canvas) {
            canvas->pushClip(box);
            pushed = true;
        }
    }
    if (view) {
        frame.view = view;
        frame.measuring = view;
        // The view's pose before scrolling. A child's transform becomes this pose, times the
        // offset, times the child's pose relative to the view, so the offset acts in the view's
        // units even if the view is scaled or rotated.
        const glm::mat3 viewRoot = frame.extra * local;
        frame.measureInverse = glm::inverse(viewRoot);
        frame.extentTop = &top;
        frame.extentBottom = &bottom;
        frame.extentLeft = &left;
        frame.extentRight = &right;
        // Children move by the scroll offset, in the view's own units.
        frame.extra = viewRoot * translate2D(view->offset()) * glm::inverse(local);
    }
    for (GameObject* c : o.children()) visit(*c, frame, canvas);
    if (view && top > bottom) {
        // The values passed on say how far content reaches past each edge. With a view from -100
        // to 100, an offset of 50 and measured limits 140 and -250, the unscrolled content runs
        // from 90 to -300, which gives -10 at the top and 200 at the bottom.
        const Rect r = view->localRect();
        // Extent measured with the offset applied; take it back out.
        const Vec2 off = view->offset();
        if (view->horizontal())
            view->setContentExtent(r.x - (left - off.x), (right - off.x) - r.xMax());
        else
            view->setContentExtent((top - off.y) - r.yMax(), r.y - (bottom - off.y));
    }
    if (pushed) canvas->popClip();
}

// Searches backwards so that the last painted target wins. The result points into targets_ and is
// good only until the next walk refills it.
const UiSystem::Target* UiSystem::targetAt(const Vec2& p) const {
    for (auto it = targets_.rbegin(); it != targets_.rend(); ++it) {
        if (it->clipped && !it->clip.contains(p)) continue;
        if (insideQuad(it->corners, p)) return &*it;
    }
    return nullptr;
}

GameObject* UiSystem::hitTest(const Vec2& screen) {
    if (targetsStale_) findTargets(runtime_);
    const Target* t = targetAt(screen);
    return t ? t->object : nullptr;
}

void UiSystem::queueClick(Button& button) { queuedClicks_.emplace_back(&button); }

void UiSystem::deliver(Button& button, ButtonEvent event) {
    // The observer hears of the event before the button acts on it, so events that the button's
    // handlers cause in turn are reported afterwards.
    if (observer_) observer_(button, event);
    if (event == ButtonEvent::Press)
        button.press();
    else
        button.release(event == ButtonEvent::Click);
}

void UiSystem::route(Runtime& runtime) {
    // Queued clicks go out before the block check, so they reach their buttons even while pointers
    // are blocked. The reference is read again after the press because a press may destroy the
    // button.
    for (const Ref<Button>& queued : queuedClicks_)
        if (Button* b = queued.get()) {
            deliver(*b, ButtonEvent::Press);
            if (Button* still = queued.get()) deliver(*still, ButtonEvent::Click);
        }
    queuedClicks_.clear();
    if (pointerBlocked_) {
        for (Capture& c : captures_)
            if (Button* b = c.button.get()) deliver(*b, ButtonEvent::Release);
        // Forgetting the captures means a pointer still held when the block ends does nothing
        // until it is pressed anew.
        captures_.clear();
        return;
    }
    const Input* input = runtime.service<Input>();
    if (!input) return;
    for (const Pointer& p : input->pointers()) {
        auto cap =
            std::find_if(captures_.begin(), captures_.end(), [&](const Capture& c) { return c.pointer == p.id; });
        if (p.down) {
            if (cap != captures_.end()) captures_.erase(cap);  // a press without its release
            if (const Target* t = targetAt(p.position)) {
                Button* b = t->object->getComponent<Button>();
                // Without an active button the touch is still captured: it hides whatever lies
                // below and can still drag the scroll view.
                if (b && !b->isActiveAndEnabled()) b = nullptr;
                captures_.push_back({p.id, ObjectRef(t->object), Ref<Button>(b), Ref<ScrollView>(t->view), p.position,
                                     p.position, false});
                if (b) deliver(*b, ButtonEvent::Press);
            }
            // Searched again because the erase and push_back above invalidate the iterator.
            cap = std::find_if(captures_.begin(), captures_.end(), [&](const Capture& c) { return c.pointer == p.id; });
        }
        // A pointer that was pressed outside every target has no capture and is ignored until its
        // next press.
        if (cap == captures_.end()) continue;
        if (p.held || p.up) {
            if (ScrollView* view = cap->view.get()) {
                if (!cap->dragging && glm::length(p.position - cap->start) > kDragThreshold) {
                    cap->dragging = true;
                    // A drag is not a click: the button is let go without one.
                    if (Button* b = cap->button.get()) deliver(*b, ButtonEvent::Release);
                    // With the reference gone, lifting the pointer later cannot deliver a click or
                    // a second release.
                    cap->button.reset();
                }
                if (cap->dragging) {
                    // Pixels become UI units, and y is flipped because the screen counts down and
                    // the UI up: 10 pixels down at 2 pixels per unit is a drag of -5.
                    const Vec2 d = (p.position - cap->last) / pixelsPerUnit_;
                    view->drag({d.x, -d.y});
                }
            }
            // Updated before the threshold is reached as well, so a drag begins with the latest
            // step and the content doesn't jump by the whole distance from the start.
            cap->last = p.position;
        }
        if (p.up) {
            if (Button* b = cap->button.get()) {
                const Target* t = targetAt(p.position);
                // It is a click only if the topmost target under the pointer is still the object
                // that was pressed; sliding off or being covered turns it into a plain release.
                deliver(*b, t && t->object == cap->object.get() ? ButtonEvent::Click : ButtonEvent::Release);
            }
            captures_.erase(cap);
        }
    }
    // Pointers that vanished without a release (a lost window) let go.
    std::erase_if(captures_, [&](const Capture& c) {
        const bool live = std::any_of(input->pointers().begin(), input->pointers().end(),
                                      [&](const Pointer& p) { return p.id == c.pointer; });
        if (!live)
            if (Button* b = c.button.get()) deliver(*b, ButtonEvent::Release);
        return !live;
    });
}

}  // namespace taxi
