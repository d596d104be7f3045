// Input: the frame's pointer, keyboard, back key and tilt, sampled at the
// start of every frame from SDL (mouse, touches, keys, gamepads and their
// motion sensors) and from injected events (tests, the autopilot).
//
// Touches and the left mouse button are pointers; the primary pointer is the
// mouse button or the first finger down. Tilt is the device acceleration in g:
// a gamepad's accelerometer where SDL offers one; otherwise A/D or the arrow
// keys (or a gamepad stick) tilt smoothly along x.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Service.h"
#include "platform/input/Gamepad.h"
#include "platform/input/Key.h"
#include "platform/input/Pointer.h"

union SDL_Event;
struct _SDL_GameController;
struct _SDL_Sensor;

namespace taxi {

class Input : public Service {
public:
    /// g per second at which the keyboard tilt follows the keys.
    static constexpr float kKeyTiltRate = 3.0f;

    /// With `useSdl` false nothing is read from SDL: only injected events count.
    explicit Input(bool useSdl = true);
    ~Input() override;
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    void beginFrame(Runtime& runtime) override;

    // Keys.
    [[nodiscard]] bool key(Key k) const { return keys_[index(k)].held; }
    [[nodiscard]] bool keyDown(Key k) const { return keys_[index(k)].down; }
    [[nodiscard]] bool keyUp(Key k) const { return keys_[index(k)].up; }
    /// The back key went down this frame (Escape, Android back, a gamepad's back button).
    [[nodiscard]] bool backKeyDown() const { return keyDown(Key::Back) || keyDown(Key::Escape); }

    // Text.
    /// Text typed this frame (UTF-8), from the keyboard or an on-screen one.
    [[nodiscard]] const std::string& typedText() const { return typed_; }
    /// Asks for typed text (on phones this shows the on-screen keyboard) or stops it.
    void setTextInput(bool on);
    [[nodiscard]] bool textInput() const { return textInput_; }

    // Pointers.
    /// Every pointer that is down, or went up this frame.
    [[nodiscard]] std::span<const Pointer> pointers() const { return pointers_; }
    /// The primary pointer went down, is held, went up this frame.
    [[nodiscard]] bool pointerDown() const { return primary_.down; }
    [[nodiscard]] bool pointerHeld() const { return primary_.held; }
    [[nodiscard]] bool pointerUp() const { return primary_.up; }
    /// Where the primary pointer is (or was last).
    [[nodiscard]] Vec2 pointerPosition() const { return primary_.position; }
    [[nodiscard]] const Pointer& primaryPointer() const { return primary_; }

    /// Device acceleration in g (x to the right of the screen, y up the
    /// screen, z out of it); a phone lying flat reads (0, 0, -1).
    [[nodiscard]] Vec3 acceleration() const { return acceleration_; }
    /// A motion sensor is in use (the device's accelerometer, or a gamepad's):
    /// tilt steering works only then.
    [[nodiscard]] bool hasSensor() const { return sensorActive_ || deviceSensor_ != nullptr || injectedSensor_; }

    // Gamepad (the first one connected); a pad's Back, B and Start also press Key::Back.
    [[nodiscard]] bool padConnected() const { return pad_ != nullptr || padInjected_; }
    [[nodiscard]] bool padButton(PadButton b) const { return padButtons_[padIndex(b)].held; }
    [[nodiscard]] bool padButtonDown(PadButton b) const { return padButtons_[padIndex(b)].down; }
    [[nodiscard]] bool padButtonUp(PadButton b) const { return padButtons_[padIndex(b)].up; }
    [[nodiscard]] float padAxis(PadAxis a) const { return padAxes_[static_cast<std::size_t>(a)]; }

    // Injection: applied at the start of the next frame, in order.
    void injectPointerDown(const Vec2& position, int id = 0);
    void injectPointerMove(const Vec2& position, int id = 0);
    void injectPointerUp(const Vec2& position, int id = 0);
    /// Press and release on the next two frames.
    void injectTap(const Vec2& position, int id = 0);
    void injectKey(Key k, bool down);
    /// Text typed on the next frame.
    void injectText(std::string_view text) { pendingText_.append(text); }
    /// A gamepad's button or axis (it counts as connected from then on).
    void injectPadButton(PadButton b, bool down);
    void injectPadAxis(PadAxis a, float value);
    /// A motion sensor reading in g, as the device would report it; nullopt removes the sensor.
    void injectSensor(std::optional<Vec3> g);
    /// Fixes the acceleration (the autopilot's tilt); nullopt gives it back to the devices.
    void setAccelerationOverride(std::optional<Vec3> g) { accelOverride_ = g; }

    /// Every SDL event of the frame goes to the listeners too (window events, fullscreen keys).
    void addEventListener(std::function<void(const SDL_Event&)> listener);

private:
    struct KeyState {
        bool held = false, down = false, up = false;
    };
    enum class EventKind { PointerDown, PointerMove, PointerUp, KeyDown, KeyUp, PadDown, PadUp, PadMove };
    struct Event {
        EventKind kind;
        int id = 0;
        Vec2 position{0};
        Key key = Key::Unknown;
        bool nextFrame = false;  // held back one frame (the release of a tap)
        std::uint8_t pad = 0;    // PadButton or PadAxis
        float value = 0;
    };

    static std::size_t index(Key k) { return static_cast<std::size_t>(k); }
    static std::size_t padIndex(PadButton b) { return static_cast<std::size_t>(b); }
    void setPadButton(PadButton b, bool down);
    void openDeviceSensor();
    void pumpSdl(Runtime& runtime);
    void handleSdl(const SDL_Event& e, Runtime& runtime);
    void apply(const Event& e);
    void pressPointer(int id, const Vec2& at);
    void movePointer(int id, const Vec2& at);
    void releasePointer(int id, const Vec2& at);
    void setKey(Key k, bool down);
    void updateTilt(float dt);
    void refreshPrimary();

    bool useSdl_;
    bool sdlInit_ = false;
    bool sensorInit_ = false;
    std::array<KeyState, static_cast<std::size_t>(Key::Count)> keys_{};
    std::array<KeyState, static_cast<std::size_t>(PadButton::Count)> padButtons_{};
    std::array<float, static_cast<std::size_t>(PadAxis::Count)> padAxes_{};
    bool padInjected_ = false;
    std::vector<Pointer> pointers_;
    Pointer primary_;
    int primaryId_ = -1;
    std::vector<Event> queue_, later_;
    std::string typed_, pendingText_;
    bool textInput_ = false;
    std::vector<std::pair<long long, int>> fingers_;  // SDL finger id -> pointer id
    Vec3 acceleration_{0, 0, -1};
    float keyTilt_ = 0;
    std::optional<Vec3> accelOverride_;
    std::optional<Vec3> sensorG_;
    bool sensorActive_ = false;
    _SDL_GameController* pad_ = nullptr;
    _SDL_Sensor* deviceSensor_ = nullptr;  // a phone's accelerometer
    bool injectedSensor_ = false;
    std::vector<std::function<void(const SDL_Event&)>> listeners_;
};

}  // namespace taxi
