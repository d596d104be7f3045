/*
 * Turns SDL events and injected events into a per-frame state of pointers, keys, pad and tilt.
 * beginFrame() first ends the previous frame's edges, then applies SDL's events, then the injected
 * queue, and last derives the primary pointer and the acceleration from the result. Both sources
 * go through the same press, move, release and set functions, so injected input follows the same
 * edge rules as real input. The inject calls for pointers, keys and the pad just queue, and show
 * their effect at the next beginFrame().
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <utility>

#include <SDL.h>

#include "platform/core/Runtime.h"

namespace taxi {

namespace {

// Turns sensor readings in m/s² into g, so a device at rest reads a length of about 1, the same
// scale as the tilt made from keys.
constexpr float kGravity = 9.80665f;

// Pad buttons missing from this table, such as the stick clicks, are ignored.
constexpr std::pair<int, PadButton> kPadButtons[] = {
    {SDL_CONTROLLER_BUTTON_A, PadButton::A},
    {SDL_CONTROLLER_BUTTON_B, PadButton::B},
    {SDL_CONTROLLER_BUTTON_X, PadButton::X},
    {SDL_CONTROLLER_BUTTON_Y, PadButton::Y},
    {SDL_CONTROLLER_BUTTON_BACK, PadButton::Back},
    {SDL_CONTROLLER_BUTTON_START, PadButton::Start},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, PadButton::LeftShoulder},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, PadButton::RightShoulder},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, PadButton::DpadUp},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PadButton::DpadDown},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PadButton::DpadLeft},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PadButton::DpadRight},
};

// Scancodes name a key's physical place, so the mapping does not follow the keyboard layout. The
// ranges are mapped by offset, which needs the Key values of A to Z, Num1 to Num9 and F1 to F12 to
// be consecutive: C lies 2 after A in both.
Key fromScancode(SDL_Scancode s) {
    if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z)
        return static_cast<Key>(static_cast<int>(Key::A) + (s - SDL_SCANCODE_A));
    if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9)
        return static_cast<Key>(static_cast<int>(Key::Num1) + (s - SDL_SCANCODE_1));
    if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F12)
        return static_cast<Key>(static_cast<int>(Key::F1) + (s - SDL_SCANCODE_F1));
    switch (s) {
        // SDL places 0 after 9, outside the range handled above.
        case SDL_SCANCODE_0:
            return Key::Num0;
        case SDL_SCANCODE_LEFT:
            return Key::Left;
        case SDL_SCANCODE_RIGHT:
            return Key::Right;
        case SDL_SCANCODE_UP:
            return Key::Up;
        case SDL_SCANCODE_DOWN:
            return Key::Down;
        case SDL_SCANCODE_SPACE:
            return Key::Space;
        case SDL_SCANCODE_RETURN:
            return Key::Enter;
        case SDL_SCANCODE_ESCAPE:
            return Key::Escape;
        case SDL_SCANCODE_BACKSPACE:
            return Key::Backspace;
        case SDL_SCANCODE_TAB:
            return Key::Tab;
        case SDL_SCANCODE_LSHIFT:
            return Key::LeftShift;
        case SDL_SCANCODE_RSHIFT:
            return Key::RightShift;
        case SDL_SCANCODE_LCTRL:
            return Key::LeftControl;
        case SDL_SCANCODE_RCTRL:
            return Key::RightControl;
        // The back button of an Android phone arrives as this scancode.
        case SDL_SCANCODE_AC_BACK:
            return Key::Back;
        default:
            return Key::Unknown;
    }
}

// Window units to drawable pixels (they differ on high-DPI displays).
Vec2 pixelScale(Uint32 windowId) {
    SDL_Window* w = SDL_GetWindowFromID(windowId);
    // A factor of 1 leaves the position in window units when the window or its size is not known.
    if (!w) return Vec2(1);
    int ww = 0, wh = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(w, &ww, &wh);
    SDL_GL_GetDrawableSize(w, &dw, &dh);
    if (ww <= 0 || wh <= 0 || dw <= 0 || dh <= 0) return Vec2(1);
    // An 800 unit wide window with 1600 pixels gives 2, so a mouse at x = 100 lands on pixel 200.
    return {static_cast<float>(dw) / static_cast<float>(ww), static_cast<float>(dh) / static_cast<float>(wh)};
}

Vec2 drawableSize(Uint32 windowId) {
    SDL_Window* w = SDL_GetWindowFromID(windowId);
    int dw = 0, dh = 0;
    if (w) SDL_GL_GetDrawableSize(w, &dw, &dh);
    return {static_cast<float>(dw), static_cast<float>(dh)};
}

}  // namespace

// Without SDL, or when its start fails, sdlInit_ stays false and the injected events are the input
// that remains.
Input::Input(bool useSdl) : useSdl_(useSdl) {
    pointers_.reserve(16);
    queue_.reserve(64);
    later_.reserve(16);
    fingers_.reserve(16);
    if (!useSdl_) return;
    // Touches come as touches; SDL's mouse imitation of them would double every press.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // The opposite imitation is off too: a mouse click would otherwise arrive as a finger as well.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    sdlInit_ = SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) == 0;
    if (sdlInit_) openDeviceSensor();
}

// Devices are closed before the subsystems they belong to. SDL counts subsystem starts, so just
// those that succeeded here are ended.
Input::~Input() {
    if (pad_) SDL_GameControllerClose(pad_);
    if (deviceSensor_) SDL_SensorClose(deviceSensor_);
    if (sensorInit_) SDL_QuitSubSystem(SDL_INIT_SENSOR);
    if (sdlInit_) SDL_QuitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
}

// Phones have an accelerometer of their own; desktops usually have none.
void Input::openDeviceSensor() {
    sensorInit_ = SDL_InitSubSystem(SDL_INIT_SENSOR) == 0;
    if (!sensorInit_) return;
    // Takes the first accelerometer that opens; one that fails to open does not end the search.
    for (int i = 0; i < SDL_NumSensors(); ++i)
        if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) {
            deviceSensor_ = SDL_SensorOpen(i);
            if (deviceSensor_) return;
        }
}

// Listeners get the raw SDL events, after this class has handled them. Injected events do not
// reach them.
void Input::addEventListener(std::function<void(const SDL_Event&)> listener) {
    listeners_.push_back(std::move(listener));
}

void Input::beginFrame(Runtime& runtime) {
    // Last frame's edges end; released pointers leave.
    for (KeyState& k : keys_) k.down = k.up = false;
    for (KeyState& b : padButtons_) b.down = b.up = false;
    // A released pointer stays in the list for the frame in which its up flag shows, and goes at
    // the start of the next.
    std::erase_if(pointers_, [](const Pointer& p) { return p.up; });
    for (Pointer& p : pointers_) p.down = false;
    // Pending text becomes this frame's text and the previous frame's is dropped. This comes
    // before pumpSdl(), which appends to typed_.
    typed_.swap(pendingText_);
    pendingText_.clear();

    if (sdlInit_) pumpSdl(runtime);
    for (const Event& e : queue_) apply(e);
    queue_.clear();
    // A tap's release waits one frame so the press is seen on its own.
    for (Event& e : later_) {
        e.nextFrame = false;
        queue_.push_back(e);
    }
    later_.clear();
    // Runs after all events, as it copies the pointers' final state for this frame.
    refreshPrimary();
    // Unscaled time lets the key tilt keep moving while the time scale is 0.
    updateTilt(runtime.time().unscaledDeltaTime());
}

void Input::pumpSdl(Runtime& runtime) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        handleSdl(e, runtime);
        for (const auto& l : listeners_) l(e);
    }
}

void Input::handleSdl(const SDL_Event& e, Runtime& runtime) {
    switch (e.type) {
        case SDL_QUIT:
            runtime.quit();
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                runtime.applicationFocus(false);
            else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
                runtime.applicationFocus(true);
            break;
        // Going to the background on a phone is reported as a loss of focus, like a desktop
        // window's.
        case SDL_APP_WILLENTERBACKGROUND:
            runtime.applicationFocus(false);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            runtime.applicationFocus(true);
            break;
        case SDL_KEYDOWN:
            if (!e.key.repeat) setKey(fromScancode(e.key.keysym.scancode), true);
            break;
        case SDL_KEYUP:
            setKey(fromScancode(e.key.keysym.scancode), false);
            break;
        case SDL_TEXTINPUT:
            if (textInput_) typed_.append(e.text.text);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Only the left button counts as a pointer. It uses id 0, which leaves the ids from 1
            // up to fingers.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            {
                const Vec2 at = Vec2(static_cast<float>(e.button.x), static_cast<float>(e.button.y)) *
                                pixelScale(e.button.windowID);
                if (e.type == SDL_MOUSEBUTTONDOWN)
                    pressPointer(0, at);
                else
                    releasePointer(0, at);
            }
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID)
                movePointer(0, Vec2(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)) *
                                   pixelScale(e.motion.windowID));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const Vec2 at = Vec2(e.tfinger.x, e.tfinger.y) * drawableSize(e.tfinger.windowID);
            const long long finger = static_cast<long long>(e.tfinger.fingerId);
            // SDL's finger ids can be any number, so fingers_ pairs them with small ids of our
            // own.
            auto it = std::find_if(fingers_.begin(), fingers_.end(), [&](const auto& f) { return f.first == finger; });
            if (e.type == SDL_FINGERDOWN) {
                // Takes the lowest free id from 1: with fingers 1 and 2 down, lifting 1 lets the
                // next finger be 1 again. Motion or release of a finger that is not listed is
                // ignored.
                int id = 1;
                while (std::any_of(fingers_.begin(), fingers_.end(), [&](const auto& f) { return f.second == id; }))
                    ++id;
                fingers_.emplace_back(finger, id);
                pressPointer(id, at);
            } else if (it != fingers_.end()) {
                if (e.type == SDL_FINGERMOTION)
                    movePointer(it->second, at);
                else {
                    releasePointer(it->second, at);
                    // The id is free at once, although the pointer stays listed until the next
                    // frame; pressPointer() handles a reuse in between.
                    fingers_.erase(it);
                }
            }
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // One pad is used at a time; another one added while it is open is ignored.
            if (!pad_) {
                pad_ = SDL_GameControllerOpen(e.cdevice.which);
                if (pad_ && SDL_GameControllerHasSensor(pad_, SDL_SENSOR_ACCEL))
                    sensorActive_ = SDL_GameControllerSetSensorEnabled(pad_, SDL_SENSOR_ACCEL, SDL_TRUE) == 0;
            }
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            // A removal carries the joystick's instance id, while the added event carries a device
            // index, so the open pad is asked for its instance id.
            if (pad_ && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad_)) == e.cdevice.which) {
                SDL_GameControllerClose(pad_);
                pad_ = nullptr;
                sensorActive_ = false;
                sensorG_.reset();
                // No further events come from a removed pad. Sticks go back to 0 and held buttons
                // are released with a normal up edge, or they would stay held.
                padAxes_.fill(0);
                for (std::size_t b = 0; b < padButtons_.size(); ++b) setPadButton(static_cast<PadButton>(b), false);
            }
            break;
        case SDL_CONTROLLERSENSORUPDATE:
            if (e.csensor.sensor == SDL_SENSOR_ACCEL)
                // The pad's x to the right, y up, z toward the player, in m/s².
                sensorG_ = Vec3(e.csensor.data[0], e.csensor.data[1], e.csensor.data[2]) / kGravity;
            break;
        case SDL_SENSORUPDATE:
            if (deviceSensor_ && e.sensor.which == SDL_SensorGetInstanceID(deviceSensor_))
                // A phone held in landscape, its top edge to the left, reads its own
                // axes (x right, y to the top edge, z out) as the pad's frame below.
                sensorG_ = Vec3(e.sensor.data[1], e.sensor.data[2], e.sensor.data[0]) / kGravity;
            break;
        case SDL_CONTROLLERAXISMOTION:
            // The bound keeps the index inside padAxes_.
            if (e.caxis.axis < static_cast<int>(PadAxis::Count)) {
                // SDL's axis order is ours: left x, left y, right x, right y, left and right trigger.
                const float v = static_cast<float>(e.caxis.value) / 32767.0f;
                // SDL's range is -32768 to 32767, so the lowest value divides to slightly below -1
                // and is clamped.
                padAxes_[e.caxis.axis] = std::clamp(v, -1.0f, 1.0f);
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            for (const auto& [sdl, ours] : kPadButtons)
                if (e.cbutton.button == sdl) setPadButton(ours, e.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        default:
            break;
    }
}

void Input::apply(const Event& e) {
    switch (e.kind) {
        case EventKind::PointerDown:
            pressPointer(e.id, e.position);
            break;
        case EventKind::PointerMove:
            movePointer(e.id, e.position);
            break;
        case EventKind::PointerUp:
            releasePointer(e.id, e.position);
            break;
        case EventKind::KeyDown:
            setKey(e.key, true);
            break;
        case EventKind::KeyUp:
            setKey(e.key, false);
            break;
        case EventKind::PadDown:
            setPadButton(static_cast<PadButton>(e.pad), true);
            break;
        case EventKind::PadUp:
            setPadButton(static_cast<PadButton>(e.pad), false);
            break;
        case EventKind::PadMove:
            // For a move, pad holds an axis index; for the button events it holds a button index.
            padAxes_[e.pad] = std::clamp(e.value, -1.0f, 1.0f);
            break;
    }
}

// New pointers are appended, and an id already in the list is reused in place, so an id appears
// once.
void Input::pressPointer(int id, const Vec2& at) {
    auto it = std::find_if(pointers_.begin(), pointers_.end(), [&](const Pointer& p) { return p.id == id; });
    if (it == pointers_.end()) {
        pointers_.push_back({id, at, at, true, true, false});
        return;
    }
    // Down again in the frame it went up: a fresh press.
    *it = {id, at, at, true, true, false};
}

// A move does not create a pointer. The mouse's hover updates the primary position while the mouse
// or nothing is primary; a finger that is primary keeps its own.
void Input::movePointer(int id, const Vec2& at) {
    for (Pointer& p : pointers_)
        if (p.id == id) p.position = at;
    if (id == 0 && primaryId_ <= 0) primary_.position = at;  // the mouse hovers
}

// Only a held pointer is released, so a second release adds no new edge. Pressed and released
// within one frame, it has both down and up set and is not held.
void Input::releasePointer(int id, const Vec2& at) {
    for (Pointer& p : pointers_)
        if (p.id == id && p.held) {
            p.position = at;
            p.held = false;
            p.up = true;
        }
}

// Edges are set on a change of state alone, so a repeated down gives no second press. A press and
// release in one frame leave both edges set until the next beginFrame() clears them.
void Input::setKey(Key k, bool down) {
    if (k == Key::Unknown) return;
    KeyState& s = keys_[index(k)];
    if (down && !s.held) s.down = true;
    if (!down && s.held) s.up = true;
    s.held = down;
}

void Input::setPadButton(PadButton b, bool down) {
    KeyState& s = padButtons_[padIndex(b)];
    if (down && !s.held) s.down = true;
    if (!down && s.held) s.up = true;
    s.held = down;
    // These three buttons also drive Key::Back, so code that reads that key answers to the pad
    // too.
    if (b == PadButton::Back || b == PadButton::B || b == PadButton::Start) setKey(Key::Back, down);
}

void Input::refreshPrimary() {
    // The primary pointer is the mouse or the earliest finger still tracked.
    const Pointer* best = nullptr;
    // The current primary is followed by its id until it is released, even when a pointer with a
    // lower id comes down.
    for (const Pointer& p : pointers_)
        if (p.id == primaryId_) best = &p;
    // A new primary must have been pressed in this frame, and the lowest id wins. If finger 1
    // lifts while finger 2 is held, finger 2 does not take over; the next press does.
    if (!best)
        for (const Pointer& p : pointers_)
            if (p.down && (!best || p.id < best->id)) best = &p;
    if (best) {
        primary_ = *best;
        // The id is forgotten on release, but the copy in primary_ still shows the up edge for
        // this frame.
        primaryId_ = best->up ? -1 : best->id;
    } else {
        // The position is kept, so the last place stays readable without a pressed pointer.
        primary_.down = primary_.up = primary_.held = false;
        primaryId_ = -1;
    }
}

// The sources have a fixed order: the override, then a sensor reading, then the left stick or the
// keys.
void Input::updateTilt(float dt) {
    if (accelOverride_) {
        acceleration_ = *accelOverride_;
        return;
    }
    if (sensorG_) {
        // A pad held like a phone in landscape: its x is the screen's x.
        acceleration_ = Vec3(sensorG_->x, -sensorG_->z, -sensorG_->y);
        return;
    }
    // Gives -1, 0 or 1; left and right held together cancel out.
    const float keys = static_cast<float>((key(Key::D) || key(Key::Right)) - (key(Key::A) || key(Key::Left)));
    const float stickX = padAxis(PadAxis::LeftX);
    // Within 0.15 of the centre the stick counts as at rest and the keys decide; beyond it the
    // stick wins over the keys.
    const float target = std::abs(stickX) > 0.15f ? stickX : keys;
    // Moves toward the target by a step that grows with dt, so a key tilts gradually at the same
    // speed at any frame rate.
    keyTilt_ = math::moveTowards(keyTilt_, target, kKeyTiltRate * dt);
    // The z part completes a vector of length 1: a tilt of 0.6 gives (0.6, 0, -0.8). The max()
    // keeps a rounding error from putting a negative number under the root.
    acceleration_ = Vec3(keyTilt_, 0, -std::sqrt(std::max(0.0f, 1 - keyTilt_ * keyTilt_)));
}

void Input::injectPointerDown(const Vec2& position, int id) {
    queue_.push_back({EventKind::PointerDown, id, position});
}
void Input::injectPointerMove(const Vec2& position, int id) {
    queue_.push_back({EventKind::PointerMove, id, position});
}
void Input::injectPointerUp(const Vec2& position, int id) { queue_.push_back({EventKind::PointerUp, id, position}); }
void Input::injectTap(const Vec2& position, int id) {
    queue_.push_back({EventKind::PointerDown, id, position});
    // Waits in later_ until beginFrame() has applied the press, so the two never fall in the same
    // frame.
    later_.push_back({EventKind::PointerUp, id, position, Key::Unknown, true});
}
void Input::setTextInput(bool on) {
    if (on == textInput_) return;
    textInput_ = on;
    // The flag is kept even without SDL, but SDL's text input is switched only when its subsystem
    // runs.
    if (!sdlInit_) return;
    if (on)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}

void Input::injectKey(Key k, bool down) { queue_.push_back({down ? EventKind::KeyDown : EventKind::KeyUp, 0, {}, k}); }
void Input::injectPadButton(PadButton b, bool down) {
    padInjected_ = true;
    queue_.push_back(
        {down ? EventKind::PadDown : EventKind::PadUp, 0, {}, Key::Unknown, false, static_cast<std::uint8_t>(b)});
}
// The value is clamped when the event is applied, and the axis keeps it until another event or the
// pad's removal changes it.
void Input::injectPadAxis(PadAxis a, float value) {
    padInjected_ = true;
    queue_.push_back({EventKind::PadMove, 0, {}, Key::Unknown, false, static_cast<std::uint8_t>(a), value});
}
// Takes effect at once instead of through the queue. The value is in g in the pad's frame, x
// right, y up, z toward the player; an empty one sends updateTilt() back to stick and keys.
void Input::injectSensor(std::optional<Vec3> g) {
    injectedSensor_ = g.has_value();
    sensorG_ = g;
}

}  // namespace taxi
