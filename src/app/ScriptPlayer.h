// ScriptPlayer: plays a parsed input script into the frame. Added after the
// other services: each frame it runs the commands that are due (their input
// reaches the game at the next frame's sampling) and, after the renderer,
// writes the screenshots asked for. A command that cannot be carried out
// (no such UI object, an object covered by another, no frame to write) stops
// the run with its line and the reason.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/Script.h"
#include "platform/core/Service.h"

namespace taxi {

class GameObject;
class Input;
class Runtime;

class ScriptPlayer : public Service {
public:
    /// With `quitWhenDone` the run ends once the last command's input has
    /// reached the game. `captureAlways`: the renderer reads back every frame
    /// anyway (--screenshot), so screenshots leave its capture on.
    /// `waitForNetwork`: runs at a fixed step wait, in each frame that has a web
    /// transfer under way, until the network moves (20 ms at most), so that a
    /// script's timing does not depend on how fast the machine answers.
    ScriptPlayer(std::vector<ScriptStep> steps, bool quitWhenDone, bool captureAlways = false,
                 bool waitForNetwork = false);

    void beginFrame(Runtime& runtime) override;
    void render(Runtime& runtime) override;

    /// Every command has run and its input has been handed on.
    [[nodiscard]] bool finished() const { return next_ >= steps_.size() && followUps_.empty() && !swipe_; }
    /// Why the run was stopped; empty while all goes well.
    [[nodiscard]] const std::optional<ScriptError>& error() const { return error_; }

    /// The screen point of a UI object's middle, or the reason it cannot be tapped.
    struct Target {
        Vec2 point{0};
        std::string problem;
    };
    [[nodiscard]] static Target tapTarget(Runtime& runtime, const std::string& path);

private:
    struct FollowUp {  // an input event of a later frame
        std::uint64_t frame;
        Key key;  // Unknown: a pointer release at `at`
        Vec2 at;
    };
    struct Swipe {
        Vec2 from, to;
        double start;
        float seconds;
    };

    void run(Runtime& runtime, Input& input, const ScriptStep& step, double now);
    void stop(Runtime& runtime, const ScriptStep& step, std::string reason);

    std::vector<ScriptStep> steps_;
    std::size_t next_ = 0;
    bool quitWhenDone_;
    bool captureAlways_;
    bool waitForNetwork_;
    int framesSinceDone_ = 0;
    std::vector<FollowUp> followUps_;
    std::optional<Swipe> swipe_;
    std::vector<std::pair<int, std::string>> screenshots_;  // line, file: written after this frame's render
    std::optional<ScriptError> error_;
};

}  // namespace taxi
