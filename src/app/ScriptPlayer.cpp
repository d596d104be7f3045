/*
 * Feeds script steps to the game frame by frame. beginFrame first sends the releases and swipe
 * movement owed from earlier frames, then runs the steps that have come due; render afterwards
 * writes the screenshots those steps asked for. next_ moves only forward, while followUps_, swipe_
 * and screenshots_ carry unfinished work between calls. An error ends the run: error_ is set, the
 * runtime is told to quit and later beginFrame calls return at once.
 */
#include "app/ScriptPlayer.h"

#include <algorithm>
#include <chrono>

#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"
#include "platform/ui/UiRoot.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Widget.h"
#include "platform/web/WebService.h"

namespace taxi {

namespace {

// Frame starts are sums of float steps: a command at 2.5 s runs in the frame that starts there.
constexpr double kTimeSlack = 1e-6;

// Tells whether the two are one object or one is an ancestor of the other. A tap aimed at a button
// may hit its child label, and one aimed at a label may hit the button around it; siblings do not
// count.
bool related(const GameObject* a, const GameObject* b) {
    for (const GameObject* o = a; o; o = o->parent())
        if (o == b) return true;
    for (const GameObject* o = b; o; o = o->parent())
        if (o == a) return true;
    return false;
}

}  // namespace

ScriptPlayer::ScriptPlayer(std::vector<ScriptStep> steps, bool quitWhenDone, bool captureAlways, bool waitForNetwork)
    : steps_(std::move(steps)),
      quitWhenDone_(quitWhenDone),
      captureAlways_(captureAlways),
      waitForNetwork_(waitForNetwork) {}

ScriptPlayer::Target ScriptPlayer::tapTarget(Runtime& runtime, const std::string& path) {
    Target t;
    const GameObject* o = runtime.find(path);
    if (!o) {
        // The second search only picks the message, telling an object that is switched off from
        // one that does not exist.
        t.problem =
            runtime.findIncludingInactive(path) ? "\"" + path + "\" is not active" : "no object \"" + path + "\"";
        return t;
    }
    const UiRoot* root = o->getComponentInParent<UiRoot>();
    const auto* screen = runtime.service<Screen>();
    if (!root || !screen) {
        t.problem = "\"" + path + "\" is not under a UI Root";
        return t;
    }
    // An object without a Widget is aimed at by its own origin, since it has no rectangle to take
    // a middle from.
    Vec3 centre(0);
    if (const auto* w = o->getComponent<Widget>()) {
        centre = Vec3(w->localRect().center(), 0);
    }
    const Vec3 ui = o->transform().transformPoint(centre);
    t.point = root->uiToScreen({ui.x, ui.y}, screen->width(), screen->height());
    // The right and bottom edges are exclusive: on a screen 1280 wide, x = 1280 is off it.
    if (t.point.x < 0 || t.point.y < 0 || t.point.x >= static_cast<float>(screen->width()) ||
        t.point.y >= static_cast<float>(screen->height())) {
        t.problem = "\"" + path + "\" is off the screen";
        return t;
    }
    if (auto* ui = runtime.service<UiSystem>()) {
        const GameObject* hit = ui->hitTest(t.point);
        if (!hit)
            t.problem = "\"" + path + "\" takes no touches";
        else if (!related(hit, o))
            t.problem = "\"" + path + "\" is covered by \"" + hit->path() + "\"";
    }
    return t;
}

void ScriptPlayer::stop(Runtime& runtime, const ScriptStep& step, std::string reason) {
    if (!error_) error_ = ScriptError{step.line, std::move(reason)};
    runtime.quit();
}

void ScriptPlayer::run(Runtime& runtime, Input& input, const ScriptStep& step, double now) {
    const std::uint64_t frame = runtime.time().frameCount();
    // Press and release go in on different frames, so that the game can sample the key as held in
    // between. beginFrame sends the release once frameCount reaches frame + 1.
    auto keyTap = [&](Key k) {
        input.injectKey(k, true);
        followUps_.push_back({frame + 1, k, {}});
    };
    auto tap = [&](Vec2 at) {
        input.injectPointerDown(at);
        followUps_.push_back({frame + 1, Key::Unknown, at});
    };
    switch (step.action) {
        case ScriptAction::Tap: {
            const Target t = tapTarget(runtime, step.text);
            if (!t.problem.empty()) return stop(runtime, step, t.problem);
            return tap(t.point);
        }
        case ScriptAction::TapAt:
            return tap(step.from);
        case ScriptAction::PointerDown:
            return input.injectPointerDown(step.from);
        case ScriptAction::PointerMove:
            return input.injectPointerMove(step.from);
        case ScriptAction::PointerUp:
            return input.injectPointerUp(step.from);
        case ScriptAction::Swipe:
            input.injectPointerDown(step.from);
            // The swipe is timed from this frame's clock, not from the step's own time, so a late
            // start does not shorten it.
            swipe_ = Swipe{step.from, step.to, now, step.seconds};
            return;
        case ScriptAction::Key:
            return keyTap(step.key);
        case ScriptAction::Press:
            return input.injectKey(step.key, true);
        case ScriptAction::Release:
            return input.injectKey(step.key, false);
        case ScriptAction::Back:
            return keyTap(Key::Back);
        case ScriptAction::Type:
            return input.injectText(step.text);
        case ScriptAction::Screenshot: {
            auto* renderer = runtime.service<Renderer>();
            if (!renderer) return stop(runtime, step, "screenshot needs a renderer (none could be started)");
            // Capture has to be on before this frame is rendered; render() then writes the file
            // and, unless captureAlways_ is set, switches capture off again.
            renderer->setCaptureFrames(true);
            screenshots_.emplace_back(step.line, step.text);
            return;
        }
        case ScriptAction::Quit:
            runtime.quit();
            return;
    }
}

void ScriptPlayer::beginFrame(Runtime& runtime) {
    if (error_) return;
    if (waitForNetwork_)
        if (auto* web = runtime.service<WebService>(); web && web->activeCount() > 0)
            web->pump(std::chrono::milliseconds(20));
    auto* input = runtime.service<Input>();
    if (!input) {
        // Missing input is an error only while commands remain to be run.
        if (next_ < steps_.size()) stop(runtime, steps_[next_], "the run has no input");
        return;
    }
    const std::uint64_t frame = runtime.time().frameCount();
    const double now = runtime.time().realtimeSinceStartup();
    // Due releases go out before new commands, so a key tapped in the last frame is up before a
    // step presses it again.
    for (auto it = followUps_.begin(); it != followUps_.end();) {
        if (it->frame > frame) {
            ++it;
            continue;
        }
        if (it->key == Key::Unknown)
            input->injectPointerUp(it->at);
        else
            input->injectKey(it->key, false);
        it = followUps_.erase(it);
    }
    if (swipe_) {
        // Share of the swipe done: 0.05 s into a 0.2 s swipe gives k = 0.25, so from x = 100 to
        // 300 the pointer is at 150.
        const float k = static_cast<float>((now - swipe_->start) / swipe_->seconds);
        if (k >= 1) {
            // The end point is sent exactly, however far the frame overshot, and clearing swipe_
            // lets waiting commands run in this same frame.
            input->injectPointerMove(swipe_->to);
            input->injectPointerUp(swipe_->to);
            swipe_.reset();
        } else {
            input->injectPointerMove(swipe_->from + (swipe_->to - swipe_->from) * std::max(k, 0.0f));
        }
    }
    // A swipe holds the pointer: later commands wait for it to end.
    while (!swipe_ && !error_ && next_ < steps_.size() && steps_[next_].at <= now + kTimeSlack)
        run(runtime, *input, steps_[next_++], now);
    // Input handed on now is sampled at the next frame: end the frame after that.
    if (quitWhenDone_ && finished() && screenshots_.empty() && ++framesSinceDone_ > 1) runtime.quit();
}

void ScriptPlayer::render(Runtime& runtime) {
    if (screenshots_.empty()) return;
    auto* renderer = runtime.service<Renderer>();
    for (const auto& [line, file] : screenshots_) {
        if (!renderer || renderer->lastFrame().empty()) {
            error_ = ScriptError{line, "no frame was rendered for " + file};
        } else if (!renderer->lastFrame().writePng(file)) {
            error_ = ScriptError{line, "cannot write " + file};
        }
        if (error_) break;
    }
    screenshots_.clear();
    if (renderer && !captureAlways_) renderer->setCaptureFrames(false);
    if (error_) runtime.quit();
}

}  // namespace taxi
