// VehicleController: the taxi's vehicle controller. It reads the driver's
// axes, runs the automatic gearbox, turns the axes into motor torque, brake
// torque and steer angles on four wheel colliders, adds its own tyre, roll,
// air and down-force corrections every physics step, moves the wheel meshes,
// runs the vehicle cameras and publishes speed and gear to the global state.
//
// PlayerCarController and AiVehicleController share all of it and differ only in the
// source of the axes, the speed unit, the sound gate and the engine volume band.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/Color.h"
#include "vehicle/CameraClearance.h"
#include "vehicle/CameraShake.h"
#include "vehicle/VehicleSettings.h"

namespace taxi {

class Rigidbody;
class AudioSource;
class Material;
class Texture;

class VehicleController : public Component {
public:
    enum class Kind { Player, AI };

    // Settings records, filled in by the scene.
    VehicleWheelsClassFree _wheels;
    VehicleAdjustmentClassFree _vehicleSettings;
    TorqueAdjustmentClassFree _vehicleTorque;
    VehicleSoundsClassFree _sounds;
    VehicleSkidMarksClassFree _skidMarks;
    VehicleCamerasClassFree _cameras;

    // Public fields.
    std::vector<ObjectRef> doorPosition;
    std::shared_ptr<const Shader> skidMarksShader;
    /// Speed in the gauge's unit: mph for the player's taxi, km/h for traffic.
    float gaugeSpeed = 0;
    int currentGear = 0;
    bool disableVehicle = false;
    bool handBrakeTrue = false;
    /// The player's hand-brake button is held in play: the hand-brake wheels
    /// lock whatever the pedal does, for as long as it is held.
    bool handBrakeButton = false;
    bool isInsideTheCar = false;
    /// Called by the player's taxi each frame just before it reads the
    /// driver's pedals, steering and hand brake (round recordings and replays).
    std::function<void()> beforeDriverInput;

    /// A driver gets in: the current vehicle camera comes on.
    void EnterInVehicle();
    /// The driver gets out: every vehicle camera goes off and the hand brake holds.
    void ExitTheVehicle();
    /// Only this camera active (−1: none); the per-activation step runs again.
    void EnableCameras(int nextIndex);
    static float ClampAngle(float angle, float min, float max);
    /// An impact jolts the chasing camera: `strength` 0..1 (a full one turns
    /// the view by the settings' impactTremor degrees and fades in about half a second).
    void shakeCamera(float strength);
    [[nodiscard]] const CameraShake& cameraShake() const { return impactShake_; }

    /// Scales the top speed limit and the engine's pull: 1 is the full car,
    /// lower values a weaker one (limited to 0.05..1).
    void setTopSpeedScale(float scale);
    [[nodiscard]] float topSpeedScale() const { return topSpeedScale_; }
    /// The top speed the car may reach now, in its speed unit.
    [[nodiscard]] float topSpeedLimit() const;
    /// The tyres' grip relative to the standard tyre (> 0): scales the grip
    /// limit of the tyre model and the brake assist, which the tyres carry.
    void setTyreGrip(float grip);
    [[nodiscard]] float tyreGrip() const { return tyreGrip_; }

    /// Seconds the brake must stay held with the car at rest before reverse engages.
    static constexpr float kReverseDelay = 0.6f;

    [[nodiscard]] Kind kind() const { return kind_; }
    [[nodiscard]] Rigidbody* body() const { return ms_Rigidbody; }
    /// The four wheels in wheel order: right front, left front, right rear, left rear.
    [[nodiscard]] std::array<WheelClassFree*, 4> wheels();

    void awake() override;
    void start() override;
    void update() override;
    void fixedUpdate() override;
    void lateUpdate() override;
    void onCollisionEnter(const Collision& collision) override;
    void onCollisionStay(const Collision& collision) override;
    void onCollisionExit(const Collision& collision) override;

    // The driver axes and the drivetrain state, readable by tests and tools.
    float verticalInput = 0;
    float horizontalInput = 0;
    float engineInput = 0;
    bool theEngineIsRunning = false;
    bool changinGearsAuto = false;
    float timeAutoGear = 0;
    int groundedWheels = 0;
    float sumRPM = 0;
    float mediumRPM = 0;
    float torqueM = 0;
    float rpmTempTorque = 0;
    float clampInputTorque = 0;
    float adjustTorque = 0;
    float leftDifferential = 1;
    float rightDifferential = 1;
    float brakeVerticalInput = 0;
    float currentBrakeValue = 0;
    float handBrake_Input = 0;
    float totalFootBrake = 0;
    float totalHandBrake = 0;
    bool brakingAuto = false;
    bool isBraking = false;
    float forceEngineBrake = 0;
    float absBrakeInput = 0;
    float absSpeedFactor = 0;
    float angle1Ref = 0;
    float steeringWheelTurn = 0;
    float steeringAngle = 0;
    float maxSteeringAngle = 0;
    float steeringWheelStartRotation = 0;
    bool frontRightGrounded = false, frontLeftGrounded = false, rearRightGrounded = false, rearLeftGrounded = false;
    bool colliding = false;
    float currentDownForceVehicle = 0;
    float inclinationFactorForcesDown = 1;
    float downForceTempLerp = 0;
    float downForceUpdateRef = 0;
    float additionalCurrentGravity = 0;
    float gravityValueFixedUpdate = 0;
    float downForceValueFixedUpdate = 0;
    float reverseForce = 0;
    float vehicleScale = 1;
    /// Seconds the brake has been held with the car at rest.
    float brakeHeldAtRest = 0;

protected:
    explicit VehicleController(Kind kind) : kind_(kind) {}

private:
    // Set-up and the cycles.
    void setUpValues();
    void driverAxes();
    void sampleGrounded();
    void wheelMeshes();
    [[nodiscard]] std::array<bool, 4> groundedFlags() const;

    // Engine, gearbox and torque.
    Routine engineRoutine(bool on);
    Routine gearChange(int target);
    void updateEngineInput();
    void averageRpm();
    void automaticGearbox();
    [[nodiscard]] float wheelTorque(const WheelCollider& wheel);
    void applyTorque();
    void applyBrakes();
    void engineBraking();
    void brakeAssist();
    void coastingBrake();
    void trackBrakeAtRest();

    // Wheel forces and stabilisers.
    void steering();
    void tyreForces(WheelClassFree& wheel);
    void tireSlips(const WheelCollider& collider, const WheelHit& hit);
    void antiRoll();
    void airRotation();
    void yawDamping();
    void extraGravity();
    void downForceStep();
    void downForceFrame();
    void airDrag();

    // Cameras.
    void prepareCameras();
    void setVehicleLayers();
    void updateCameras();
    void cameraFollow(int i);
    void cameraOrbital(int i);

    // Sounds and skid marks, when their clips and shader are set.
    void buildSkidMarks();
    void skidMarks();
    [[nodiscard]] bool layMark(std::size_t index);
    void createAudioSources();
    void sounds();
    void collisionKnock();
    [[nodiscard]] bool soundAllowed() const;

    Kind kind_;
    float topSpeedScale_ = 1;
    float tyreGrip_ = 1;
    Rigidbody* ms_Rigidbody = nullptr;
    std::array<WheelCollider*, 4> wheelColliderList{};
    WheelHit tempWheelHit_;

    // Tyre intermediates (fields, so the physics step never allocates).
    Vec2 localVelocityWheel{0};
    Vec2 localSurfaceForceD{0};
    float angularWheelVelocity = 0;
    float estimatedSprungMass = 0;
    Vec2 localRigForce{0};
    Vec2 tireSlip{0};
    float tireDownForce = 0;
    float wheelMaxBrakeSlip = 0;
    float minSlipY = 0;
    Vec2 rawTireForce{0};
    Vec2 tireForce{0};
    float maxFy = 0;
    Vec2 tireSL{0};
    Vec2 tireFO{0};
    float distanceXForceTemp = 0;
    Vec3 lateralForcePointTemp{0};
    Vec3 forwardForceTemp{0};
    Vec3 lateralForceTemp{0};
    float leftFrontForce = 1, rightFrontForce = 1, leftRearForce = 1, rightRearForce = 1;
    float roolForce1 = 0, roolForce2 = 0;
    Vec3 axisFromRotate{0};
    Vec3 torqueForceAirRotation{0};

    // Camera state, one entry per camera.
    std::vector<ObjectRef> objStraightStopCameras;
    std::vector<Quat> startRotationCameras;
    std::vector<ObjectRef> startPositionCameras;
    std::vector<Vec3> startETSCamerasPosition;
    std::vector<float> xOrbit, yOrbit, distanceOrbitCamera;
    int indexCamera = 0;
    bool changeTypeCamera = false;
    float timeScaleSpeed = 1;
    float minDistanceOrbitalCamera = 0;
    float rotationX = 0, rotationY = 0, rotationXETS = 0, rotationYETS = 0;
    bool orbitalOn = false;
    float orbitTime = 0;
    float camerasMovX = 0, camerasMovY = 0, camerasMovZ = 0;
    CameraClearance followClearance_;  // keeps the chasing camera out of walls
    CameraShake impactShake_;          // the chasing camera's jolt after an impact
    Vec3 followSmoothed_{0};           // the chasing camera's damped place, before the walls have their say
    bool followSmoothedSet_ = false;
    // The driver's look and zoom axes: nothing drives them in this game.
    float mouseXInput = 0, mouseYInput = 0, mouseScrollWheelInput = 0;

    // Sound state.
    Ref<AudioSource> engineSoundAUD, beatsOnWheelSoundAUD, skiddingSoundAUD, beatsSoundAUD;
    float engineSoundFactor = 1;
    float velxCurrentRPM = 0;
    float nextPitchAUD = 1;
    float pitchAUD = 1;
    float speedLerpSound = 1;
    std::array<float, 4> lastWheelHeights_{};
    std::array<float, 4> sensImpact_{};
    float sidewaysSlipMaxSkid = 0, forwardSlipMaxSkid = 0;
    bool forwardTempSKid = false, forwardHandBrakeSKid = false, skiddingIsTrue = false;
    float sensibility75kmh = 0, sensibilityLowSpeed = 0, maxSlipTemp = 0;
    bool enableSkidMarksOnStart = false;

    // Skid-mark rings: one mesh per wheel, rewritten from pre-sized work lists.
    static constexpr int kSkidVertices = 1200;
    static constexpr int kSkidIndices = 3600;
    std::array<Vec3, 4> lastPoint{};
    std::array<int, 4> currentIndexes{};  // next vertex position per wheel's mesh
    std::vector<Vec3> vertices, normals;
    std::vector<Color> colors;
    std::vector<Vec2> uv;
    std::vector<std::uint32_t> tris;
    Vec3 skidTemp{0};
};

/// The player's taxi: axes from the press flags and tilt, speed in miles per hour.
class PlayerCarController : public VehicleController {
public:
    PlayerCarController() : VehicleController(Kind::Player) {}
};

/// The same vehicle driven by the shared traffic axes, speed in km/h.
class AiVehicleController : public VehicleController {
public:
    /// The traffic's shared driving axes, -1..1, that every AI variant reads
    /// (CarAI::vertical and CarAI::horizontal name the same two).
    static inline float sharedVertical = 0;
    static inline float sharedHorizontal = 0;

    AiVehicleController() : VehicleController(Kind::AI) {}
};

}  // namespace taxi
