// The vehicle controller's settings records, grouped by concern. Their
// field initialisers are the defaults a scene gets when it gives no value.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/AnimationCurve.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/render/Color.h"

namespace taxi {

class Transform;
class GameObject;
class WheelCollider;
class Camera;
class Shader;
class Mesh;

/// One wheel: settings and per-wheel state.
struct WheelClassFree {
    ObjectRef wheelMesh;               ///< visible wheel; required
    Ref<WheelCollider> wheelCollider;  ///< physics wheel; required
    bool wheelDrive = true;            ///< receives motor torque and engine braking
    bool wheelHandBrake = true;        ///< receives the hand-brake torque
    float skidMarkShift = 0;           ///< sideways offset of this wheel's skid mark
    bool wheelTurn = false;            ///< steered wheel
    // State.
    Vec3 wheelWorldPosition{0};
    std::shared_ptr<Mesh> rendSKDmarks;
    bool generateSkidBool = false;
    float wheelColliderRPM = 0;
    float forwardSkid = 0;
    float sidewaysSkid = 0;
};

struct VehicleWheelsClassFree {
    int wheelMass = 100;  ///< kept for the designer; nothing reads it
    WheelClassFree rightFrontWheel;
    WheelClassFree leftFrontWheel;
    WheelClassFree rightRearWheel;
    WheelClassFree leftRearWheel;
};

struct StabilizeTurnsClassFree {
    float tireSlipsFactor = 0.85f;
    float helpToTurn = 0.35f;
    float helpToStraightenOut = 0.1f;
    float downForce = 2;
};

struct AerodynamicAdjustmentClassFree {
    bool extraGravity = true;
    float feelingHeavy = 1;
    float downForceAngleFactor = 0.2f;
    float verticalDownForce = 0.8f;
    int minDownForceValue = 2;
};

/// Steer angle at full lock when `angle_x_Velocity` gives 1, degrees.
inline constexpr float kFullLockDegrees = 27;

struct VehicleAdjustmentClassFree {
    bool startOn = true;
    int vehicleMass = 2000;
    StabilizeTurnsClassFree improveControl;
    AerodynamicAdjustmentClassFree _aerodynamics;
    ObjectRef centerOfMass;  ///< marker; none means the body's origin
    ObjectRef volant;        ///< visible steering wheel; optional
    AnimationCurve angle_x_Velocity{{0, 1}, {500, 0.8f}};
};

inline constexpr int kGearTableSize = 12;

/// The default torque curve of a gear (1-based), over speed ÷ speedOfGear.
AnimationCurve defaultGearCurve(int gear);

struct TorqueAdjustmentClassFree {
    int maxGaugeSpeed = 250;  ///< top speed, in the unit of gaugeSpeed
    float engineTorque = 3;
    int numberOfGears = 6;
    float speedOfGear = 1.5f;
    std::vector<float> manualAdjustmentOfTorques{1.1f, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    std::vector<AnimationCurve> gears = defaultGears();
    std::vector<int> minVelocityGears{0, 15, 30, 45, 60, 75, 90, 105, 120, 135, 150, 165};
    std::vector<int> idealVelocityGears{10, 30, 45, 60, 75, 90, 105, 120, 135, 150, 165, 180};
    std::vector<int> maxVelocityGears{30, 45, 60, 75, 90, 105, 120, 135, 150, 165, 180, 195};

    static std::vector<AnimationCurve> defaultGears();
};

struct StandardSkiddingSoundsClassFree {
    std::shared_ptr<const AudioClip> standardSound;
    float standardVolume = 1.5f;
};

struct VehicleSoundsClassFree {
    float speedOfEngineSound = 3.5f;
    std::shared_ptr<const AudioClip> engineSound;
    StandardSkiddingSoundsClassFree skiddingSound;
    std::vector<std::shared_ptr<const AudioClip>> collisionSounds;
    float volumeCollisionSounds = 0.5f;
    std::shared_ptr<const AudioClip> wheelImpactSound;
};

struct VehicleSkidMarksClassFree {
    float standardBrandWidth = 0.3f;
    float sensibility = 2;
    Color standardColor{0.15f, 0.15f, 0.15f, 0};
};

enum class TipoRotac {
    LookAtThePlayer = 0,
    FirstPerson = 1,
    FollowPlayer = 2,
    Orbital = 3,
    Stop = 4,
    StraightStop = 5,
    OrbitalThatFollows = 6,
    CabStyleCamera = 7,
};

struct CameraTypeClassFree {
    Ref<Camera> _camera;  ///< an empty slot gets an automatic orbital camera
    TipoRotac rotationType = TipoRotac::LookAtThePlayer;
    float volume = 1;  ///< listener volume while this camera is in use
};

struct CabStyleCameraSettingsClassFree {
    float sensibility = 10;
    float cabCameraShift = 2;
};

struct FollowPlayerCameraSettingsClassFree {
    float spinSpeed = 15;
    float displacementSpeed = 5;
    bool customLookAt = false;
    float lookHeight = 0;  ///< metres over the car's origin the camera looks at
    float lookAhead = 0;   ///< metres ahead of the car's origin the camera looks at
};

struct FirstPersonCameraSettingsClassFree {
    float sensibility = 10;
    float horizontalAngle = 65;
    float verticalAngle = 20;
};

struct OrbitalCameraSettingsClassFree {
    float sensibility = 0.8f;
    float speedScrool = 1;
    float speedYAxis = 0.5f;
    float minDistance = 5;
    float maxDistance = 500;
    bool invertRotationJoystick = true;
};

struct CameraSettingsClassFree {
    float near = 0.03f;
    float impactTremor = 3.5f;  ///< degrees the view turns at the start of the strongest impact's jolt
    CabStyleCameraSettingsClassFree CabStyleCamera;
    FollowPlayerCameraSettingsClassFree followPlayerCamera;
    FirstPersonCameraSettingsClassFree firstPersonCamera;
    OrbitalCameraSettingsClassFree orbitalCamera;
};

struct VehicleCamerasClassFree {
    bool setLayers = true;
    std::vector<CameraTypeClassFree> cameras;
    CameraSettingsClassFree cameraSettings;
};

}  // namespace taxi
