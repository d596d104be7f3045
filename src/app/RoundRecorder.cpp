/*
 * Wraps the round scene's builder so that each build passes through beginRound, which resets the
 * frame counter and sets the seed. When recording, beginFrame, the button observer and the taxi
 * hook send events to push, and finishRound adds the round to the run and may store it. When
 * replaying, nextRound restores the set-up and loads the scene, then injectKeys, deliverButtons
 * and beforeDriverInput each walk the same event list with a cursor of their own. render ends each
 * frame and advances frame_, the clock for both modes.
 */
#include "app/RoundRecorder.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "content/GameScene.h"
#include "leaderboard/ScoreService.h"
#include "menus/GarageCatalog.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/Button.h"
#include "state/Controller_StaticValues.h"
#include "vehicle/VehicleController.h"

namespace taxi {

namespace {

using S = Controller_StaticValues;
using Kind = RoundRecording::Kind;
constexpr const char* kTutorialDoneKey = "tutorialDone";

// Compares bit patterns, not values: 0.0 and -0.0 count as different, and an unchanged NaN counts
// as equal, where == would record it again every frame.
bool sameBits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

bool isKeyKind(Kind k) {
    return k == Kind::KeyDown || k == Kind::KeyUp || k == Kind::PadDown || k == Kind::PadUp || k == Kind::PadAxis ||
           k == Kind::Tilt;
}

}  // namespace

RoundRecorder::RoundRecorder() = default;

RoundRecorder::RoundRecorder(RoundRecording replay) : replay_(std::move(replay)) {}

// The widgets, added before, go before it: their observer never outlives it.
RoundRecorder::~RoundRecorder() = default;

// Waits for the hash started in beginRound, or computes it here if none was started. A future
// gives its result only once, so build_ keeps it.
std::array<std::uint8_t, 16> RoundRecorder::buildId() {
    if (!build_) build_ = buildFuture_.valid() ? buildFuture_.get() : selfBuildId();
    return *build_;
}

void RoundRecorder::attach(Runtime& runtime) {
    runtime_ = &runtime;
    // The seed must be set before the build, so that random numbers drawn there repeat; the taxi
    // can be looked up only after it.
    runtime.registerScene(kGameScene, [this](Runtime& rt) {
        beginRound(rt);
        buildGameScene(rt);
        hookTaxi(rt);
    });
    if (!replay_)
        if (auto* ui = runtime.service<UiSystem>())
            ui->setButtonObserver([this](Button& b, UiSystem::ButtonEvent e) { onButton(b, e); });
}

void RoundRecorder::beginRound(Runtime& runtime) {
    // A round ends with the next scene load, which may be its own again.
    if (roundLive_ && !replay_) finishRound(runtime);
    // The cursors index the new round's events. drive_, tilt_ and padAxes_ hold the last known
    // values, and only changes from them are recorded, so each round starts them at zero.
    current_ = {};
    current_.events.reserve(4096);
    frame_ = 0;
    keyAt_ = buttonAt_ = driveAt_ = 0;
    drive_ = 0;
    tilt_ = 0;
    padAxes_ = {};
    if (replay_) {
        runtime.random().setSeed(replay_->rounds[round_].seed);
    } else {
        // The run's score must start from nothing for a replay to reach it.
        if (run_.rounds.empty() && S::currentScore != 0) runValid_ = false;
        // The build id hashes the executable: done aside, ready by the round's end.
        if (!build_ && !buildFuture_.valid()) buildFuture_ = std::async(std::launch::async, selfBuildId);
        // The generator's next number becomes its new seed, so storing that one number is enough
        // to repeat the round's random sequence.
        current_.seed = runtime.random().next();
        runtime.random().setSeed(current_.seed);
        auto& set = current_.settings;
        // A key added to this set-up must also be added to RoundRecording::settingAllowed, or
        // decode refuses the whole recording.
        if (const auto* store = runtime.service<SettingsStore>()) {
            for (const GarageCategoryInfo& c : garageCategories())
                set.push_back({c.chosenKey, store->getInt(c.chosenKey)});
            set.push_back({kTutorialDoneKey, store->getInt(kTutorialDoneKey)});
        }
        set.push_back({"totalCarHealth", S::totalCarHealth});
        set.push_back({"isControl_Show", S::isControl_Show});
        set.push_back({"totalLicence", S::totalLicence});
        set.push_back({"currentControl", S::currentControl});
    }
    roundLive_ = true;
    builtInFrame_ = true;
}

void RoundRecorder::hookTaxi(Runtime& runtime) {
    GameObject* car = runtime.find("Car");
    if (VehicleController* taxi = car ? car->getComponent<VehicleController>() : nullptr)
        taxi->beforeDriverInput = [this] { beforeDriverInput(); };
}

// Runs when render sees that another scene is active, or when beginRound finds the round's scene
// loaded again over a live round. It stores the whole run so far, not this round alone.
void RoundRecorder::finishRound(Runtime& runtime) {
    roundLive_ = false;
    // frame_ is the index of the frame in progress: a load during frame 2 ends a round of 3
    // frames. A round replaced in the frame that built it has run none.
    current_.frames = builtInFrame_ ? 0 : frame_ + 1;
    if (!runValid_) return;
    run_.rounds.push_back(std::move(current_));
    current_ = {};
    if (run_.rounds.size() > RoundRecording::kMaxRounds || run_.eventCount() > RoundRecording::kMaxEvents) {
        runValid_ = false;
        run_.rounds.clear();
        return;
    }
    // The best run so far is kept for the score submission to send.
    if (S::currentScore <= 0 || S::currentScore < S::highScore) return;
    run_.build = buildId();
    run_.score = S::currentScore;
    const std::string text = run_.encode();
    auto* store = runtime.service<SettingsStore>();
    if (text.empty() || !store) return;
    SettingsStore::Batch batch(*store);
    store->setString(ScoreService::kReplayKey, text);
    store->setString(ScoreService::kReplayScoreKey, std::to_string(run_.score));
}

// Stamps the event itself, so the frame callers pass is a placeholder. Frames therefore never
// decrease within a round, which the replay cursors and the differences in encode rely on.
void RoundRecorder::push(RoundRecording::Event e) {
    if (!runValid_) return;
    if (current_.events.size() >= RoundRecording::kMaxEvents) {
        runValid_ = false;
        return;
    }
    e.frame = frame_;
    current_.events.push_back(e);
}

// Stores each button's path once per round and refers to it by position: an event on the third
// distinct button gets index 2.
void RoundRecorder::onButton(Button& button, UiSystem::ButtonEvent event) {
    if (!roundLive_ || builtInFrame_ || replay_ || !runValid_) return;
    const std::string path = button.gameObject().path();
    auto& paths = current_.paths;
    auto it = std::find(paths.begin(), paths.end(), path);
    if (it == paths.end()) {
        if (paths.size() >= RoundRecording::kMaxPaths || path.size() > RoundRecording::kMaxPath) {
            runValid_ = false;
            return;
        }
        paths.push_back(path);
        it = paths.end() - 1;
    }
    RoundRecording::Event e;
    e.kind = Kind::Button;
    e.index = static_cast<std::uint16_t>(it - paths.begin());
    e.code = static_cast<std::uint8_t>(event);
    push(e);
}

void RoundRecorder::recordFrameInput(const Input& input) {
    // A key that was down and up in one frame gives two events, ordered to end in its final state:
    // released and pressed again is up then down, a quick tap is down then up.
    auto edge = [&](bool down, bool up, bool held, Kind downKind, Kind upKind, std::uint8_t code) {
        if (down && up) {
            // Both edges in one frame: the order follows from where it ended.
            push({0, held ? upKind : downKind, code});
            push({0, held ? downKind : upKind, code});
        } else if (down) {
            push({0, downKind, code});
        } else if (up) {
            push({0, upKind, code});
        }
    };
    for (int k = 1; k < static_cast<int>(Key::Count); ++k) {
        const Key key = static_cast<Key>(k);
        edge(input.keyDown(key), input.keyUp(key), input.key(key), Kind::KeyDown, Kind::KeyUp,
             static_cast<std::uint8_t>(k));
    }
    if (!input.padConnected()) return;
    for (int b = 0; b < static_cast<int>(PadButton::Count); ++b) {
        const PadButton button = static_cast<PadButton>(b);
        edge(input.padButtonDown(button), input.padButtonUp(button), input.padButton(button), Kind::PadDown,
             Kind::PadUp, static_cast<std::uint8_t>(b));
    }
    for (std::size_t a = 0; a < padAxes_.size(); ++a) {
        const float v = input.padAxis(static_cast<PadAxis>(a));
        if (sameBits(v, padAxes_[a])) continue;
        padAxes_[a] = v;
        RoundRecording::Event e;
        e.kind = Kind::PadAxis;
        e.index = static_cast<std::uint16_t>(a);
        e.value = v;
        push(e);
    }
}

// When recording, packs the control flags into one byte and stores it on change. When replaying,
// overwrites the flags on every call, so the taxi reads the recorded ones.
void RoundRecorder::beforeDriverInput() {
    using R = RoundRecording;
    if (!roundLive_) return;
    if (!replay_) {
        std::uint8_t d = 0;
        if (S::isAccPressed) d |= R::kDriveAccelerate;
        if (S::isBrakePressed) d |= R::kDriveBrake;
        if (S::isHBPressed) d |= R::kDriveHandBrake;
        if (S::isLeftPressed) d |= R::kDriveLeft;
        if (S::isRightPressed) d |= R::kDriveRight;
        if (S::isPressed) d |= R::kDriveSteer;
        if (S::currentControl == 1) d |= R::kDriveTilt;
        if (d != drive_) {
            drive_ = d;
            push({0, Kind::Drive, d});
        }
        if (S::currentControl == 1 && runtime_) {
            const Input* input = runtime_->service<Input>();
            const float x = input ? input->acceleration().x : 0.0f;
            if (!sameBits(x, tilt_)) {
                tilt_ = x;
                RoundRecording::Event e;
                e.kind = Kind::Tilt;
                e.value = x;
                push(e);
            }
        }
        return;
    }
    const auto& events = replay_->rounds[round_].events;
    // Keeps the last Drive byte due by now. With bytes at frames 10 and 25, frames 11 to 24 go on
    // using the first, since drive_ holds it between calls.
    while (driveAt_ < events.size() && events[driveAt_].frame <= frame_) {
        if (events[driveAt_].kind == Kind::Drive) drive_ = events[driveAt_].code;
        ++driveAt_;
    }
    S::isAccPressed = drive_ & R::kDriveAccelerate;
    S::isBrakePressed = drive_ & R::kDriveBrake;
    S::isHBPressed = drive_ & R::kDriveHandBrake;
    S::isLeftPressed = drive_ & R::kDriveLeft;
    S::isRightPressed = drive_ & R::kDriveRight;
    S::isPressed = drive_ & R::kDriveSteer;
    S::currentControl = (drive_ & R::kDriveTilt) ? 1 : 2;
}

// Input of the replay's next frame, handed to the input service before that frame samples it.
void RoundRecorder::injectKeys(Runtime& runtime) {
    Input* input = runtime.service<Input>();
    const auto& events = replay_->rounds[round_].events;
    // The cursor also passes kinds handled elsewhere, so they cannot hold up the events behind
    // them.
    while (keyAt_ < events.size() && events[keyAt_].frame <= frame_) {
        const RoundRecording::Event& e = events[keyAt_++];
        if (!input || !isKeyKind(e.kind)) continue;
        switch (e.kind) {
            case Kind::KeyDown:
            case Kind::KeyUp:
                if (e.code > 0 && e.code < static_cast<std::uint8_t>(Key::Count))
                    input->injectKey(static_cast<Key>(e.code), e.kind == Kind::KeyDown);
                break;
            case Kind::PadDown:
            case Kind::PadUp:
                if (e.code < static_cast<std::uint8_t>(PadButton::Count))
                    input->injectPadButton(static_cast<PadButton>(e.code), e.kind == Kind::PadDown);
                break;
            case Kind::PadAxis:
                input->injectPadAxis(static_cast<PadAxis>(e.index), e.value);
                break;
            case Kind::Tilt: {
                // The override is a vector of length 1: x = 0.6 gives z = -0.8. The clamp keeps
                // the root's argument from going negative.
                const float x = std::clamp(e.value, -1.0f, 1.0f);
                input->injectSensor(Vec3(x, 0, -1));
                input->setAccelerationOverride(Vec3(x, 0, -std::sqrt(std::max(0.0f, 1 - x * x))));
                break;
            }
            default:
                break;
        }
    }
}

void RoundRecorder::deliverButtons(Runtime& runtime) {
    auto* ui = runtime.service<UiSystem>();
    const auto& round = replay_->rounds[round_];
    while (buttonAt_ < round.events.size() && round.events[buttonAt_].frame <= frame_) {
        const RoundRecording::Event& e = round.events[buttonAt_++];
        if (e.kind != Kind::Button || !ui) continue;
        // decode has already refused an index beyond the path table; a path that does not lead to
        // a button is skipped.
        GameObject* o = runtime.findIncludingInactive(round.paths[e.index]);
        if (Button* b = o ? o->getComponent<Button>() : nullptr)
            ui->deliver(*b, static_cast<UiSystem::ButtonEvent>(e.code));
    }
}

void RoundRecorder::beginFrame(Runtime& runtime) {
    if (!roundLive_ || builtInFrame_) return;
    if (replay_)
        deliverButtons(runtime);
    else if (const Input* input = runtime.service<Input>(); input && runValid_)
        recordFrameInput(*input);
}

void RoundRecorder::render(Runtime& runtime) {
    if (!roundLive_) return;
    // The frame that built the scene is not counted, so the next one is frame 0.
    if (builtInFrame_) {
        builtInFrame_ = false;
        return;
    }
    if (!replay_) {
        // Left for another scene: the load happened in this frame.
        if (runtime.activeScene() != kGameScene) {
            finishRound(runtime);
            return;
        }
        if (++frame_ >= RoundRecording::kMaxFrames) runValid_ = false;
        return;
    }
    // frame_ now names the coming frame. In a round of 3 frames the first two renders inject keys
    // for frames 1 and 2 and the third ends the round; frame 0 was served by nextRound.
    ++frame_;
    ++outcome_.frames;
    if (frame_ >= replay_->rounds[round_].frames)
        roundLive_ = false;
    else
        injectKeys(runtime);
}

// Forces each value into its range, since decode lets through anything from -1000000 to 1000000: a
// totalLicence of 0 becomes 1, a totalCarHealth of 250 becomes 100.
void RoundRecorder::applySetup(Runtime& runtime, const RoundRecording::Round& round) {
    auto* store = runtime.service<SettingsStore>();
    for (const RoundRecording::Setting& s : round.settings) {
        if (s.key == "totalCarHealth") {
            S::totalCarHealth = std::clamp(s.value, 0, 100);
            if (store) store->setInt(s.key, S::totalCarHealth);
        } else if (s.key == "isControl_Show") {
            S::isControl_Show = s.value == 0 ? 0 : 1;
            if (store) store->setInt(s.key, S::isControl_Show);
        } else if (s.key == "totalLicence") {
            S::totalLicence = std::clamp(s.value, 1, 100);
        } else if (s.key == "currentControl") {
            S::currentControl = s.value == 1 ? 1 : 2;
        } else if (s.key == kTutorialDoneKey) {
            if (store) store->setInt(s.key, s.value == 1 ? 1 : 0);
        } else if (store) {
            // A garage choice: a level the garage offers.
            store->setInt(s.key, std::clamp(s.value, 0, kGarageLevels - 1));
        }
    }
}

bool RoundRecorder::nextRound(Runtime& runtime) {
    if (!replay_) return false;
    if (roundLive_) return true;
    while (true) {
        if (outcome_.rounds > 0) ++round_;
        if (round_ >= replay_->rounds.size()) {
            outcome_.finished = true;
            outcome_.score = S::currentScore;
            return false;
        }
        ++outcome_.rounds;
        const RoundRecording::Round& round = replay_->rounds[round_];
        // The set-up must be in place before the load, which builds the scene at once and runs
        // beginRound.
        applySetup(runtime, round);
        runtime.loadSceneImmediately(kGameScene);
        // Built between frames: the next frame is the round's first.
        builtInFrame_ = false;
        // A round left in the frame that built it is still built here, as it was when recorded,
        // but runs no frames.
        if (round.frames == 0) {
            roundLive_ = false;
            continue;
        }
        injectKeys(runtime);
        return true;
    }
}

}  // namespace taxi
