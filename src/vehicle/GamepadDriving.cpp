/*
 * Turns the pad's sticks, triggers and buttons into the shared pressed flags. padDrive() derives a
 * complete set of wishes from the pad and the previous set, and update() writes only the
 * differences before keeping the new set for the next frame.
 */
#include "vehicle/GamepadDriving.h"

#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "state/Controller_StaticValues.h"

namespace taxi {

using S = Controller_StaticValues;

namespace {

constexpr float kOn = 0.5f, kOff = 0.3f;

// Two thresholds stop a value near the limit from flickering: 0.4 keeps an active wish on but does
// not start one.
bool past(float value, bool was) { return value > (was ? kOff : kOn); }

// A wish that changed moves its flag; one that did not leaves it to the other inputs.
void follow(bool now, bool was, bool& flag) {
    if (now != was) flag = now;
}

}  // namespace

PadDrive padDrive(const Input& in, const PadDrive& was) {
    const float x = in.padAxis(PadAxis::LeftX);
    PadDrive d;
    d.accelerate = past(in.padAxis(PadAxis::TriggerRight), was.accelerate);
    d.brake = past(in.padAxis(PadAxis::TriggerLeft), was.brake);
    d.handBrake = in.padButton(PadButton::A);
    // The axis is negated so that a push to the left compares as a positive value.
    d.left = past(-x, was.left) || in.padButton(PadButton::DpadLeft);
    d.right = past(x, was.right) || in.padButton(PadButton::DpadRight);
    return d;
}

void GamepadDriving::update() {
    const Input* in = runtime().service<Input>();
    if (!in || !in->padConnected()) return;
    const PadDrive now = padDrive(*in, was_);
    follow(now.accelerate, was_.accelerate, S::isAccPressed);
    follow(now.brake, was_.brake, S::isBrakePressed);
    follow(now.handBrake, was_.handBrake, S::isHBPressed);
    follow(now.left, was_.left, S::isLeftPressed);
    follow(now.right, was_.right, S::isRightPressed);
    // Runs after the flags have followed, so the newer direction wins: pressing right while left
    // is held clears isLeftPressed.
    if (now.left && !was_.left) S::isRightPressed = false;
    if (now.right && !was_.right) S::isLeftPressed = false;
    // Computed last, from the flags as the two lines above left them.
    if (now.left != was_.left || now.right != was_.right) S::isPressed = S::isLeftPressed || S::isRightPressed;
    was_ = now;
}

}  // namespace taxi
