// The taxi's shape: the stations its body is lofted through and the places
// its paint texture draws door seams, handles and the roof on.
#pragma once

#include "content/CarBody.h"

namespace taxi::taxibody {

constexpr float kNoseZ = 2.22f, kTailZ = -2.20f;
constexpr float kSill = 0.30f, kBelt = 1.0f;
constexpr float kFrontAxle = 1.38f, kRearAxle = -1.30f;
constexpr float kRoofFront = 0.10f, kRoofBack = -1.05f, kRoofTop = 1.50f;
/// Door edges and handles along the car.
constexpr float kDoorSeams[] = {0.92f, -0.38f, -1.30f};
constexpr float kHandles[] = {0.05f, -1.08f};

/// Texture u of a place along the car (the nose is 0).
constexpr float u(float z) { return (kNoseZ - z) / (kNoseZ - kTailZ); }

inline BodyPlan plan() {
    BodyPlan p;
    p.axles = {kFrontAxle, kRearAxle};
    p.axleHeight = 0.34f;
    p.archRadius = 0.45f;
    p.archSteps = 6;
    //              z      bottom belt   top    hw     thw
    p.stations = {
        {kNoseZ, 0.36f, 0.70f, 0.72f, 0.84f, 0.70f},
        {2.14f, 0.31f, 0.84f, 0.87f, 0.905f, 0.76f},
        {1.95f, 0.30f, 0.90f, 0.93f, 0.925f, 0.78f},
        {1.25f, 0.30f, 0.97f, 1.00f, 0.935f, 0.80f},
        {0.85f, 0.30f, kBelt, 1.02f, 0.935f, 0.80f, true, true},
        {kRoofFront, 0.30f, kBelt, kRoofTop, 0.935f, 0.72f, true},
        {-0.30f, 0.30f, kBelt, kRoofTop, 0.935f, 0.72f, true, false, true},
        {-0.46f, 0.30f, kBelt, kRoofTop, 0.935f, 0.72f, true},
        {kRoofBack, 0.30f, kBelt, 1.47f, 0.935f, 0.72f, false, true},
        {-1.62f, 0.30f, 1.02f, 1.06f, 0.93f, 0.80f},
        {-2.02f, 0.31f, 0.98f, 1.02f, 0.915f, 0.79f},
        {kTailZ, 0.37f, 0.88f, 0.90f, 0.86f, 0.74f},
    };
    return p;
}

}  // namespace taxi::taxibody
