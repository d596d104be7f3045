// The controller's life: creation checks, set-up, and the frame, physics-step
// and after-frame cycles in their order.
#include "vehicle/VehicleController.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Runtime.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "state/Controller_StaticValues.h"

namespace taxi {

using S = Controller_StaticValues;

std::array<WheelClassFree*, 4> VehicleController::wheels() {
    return {&_wheels.rightFrontWheel, &_wheels.leftFrontWheel, &_wheels.rightRearWheel, &_wheels.leftRearWheel};
}

std::array<bool, 4> VehicleController::groundedFlags() const {
    return {frontRightGrounded, frontLeftGrounded, rearRightGrounded, rearLeftGrounded};
}

void VehicleController::awake() {
    // Skid marks on; the set-up may switch them off again.
    enableSkidMarksOnStart = true;
    // Wheel check: colliders before meshes, so at most one message.
    if (disableVehicle) {
        gameObject().setActive(false);
        return;
    }
    for (WheelClassFree* w : wheels()) {
        if (!w->wheelCollider) {
            log().line(
                "The vehicle must have at least the four main wheels associated with its variables, "
                "within class '_wheels'.");
            gameObject().setActive(false);
            return;
        }
    }
    for (WheelClassFree* w : wheels()) {
        if (!w->wheelMesh) {
            log().line(
                "The meshes of the four main wheels must be associated with their respective variables "
                "within the class '_wheels'.");
            gameObject().setActive(false);
            return;
        }
    }
    // The vehicle cameras.
    prepareCameras();
}

void VehicleController::start() {
    // Inside, with the current camera on.
    isInsideTheCar = true;
    EnableCameras(indexCamera);
    // Set-up of values.
    setUpValues();
}

void VehicleController::setUpValues() {
    forceEngineBrake = static_cast<float>(_vehicleSettings.vehicleMass) * 0.75f;
    vehicleScale = transform().lossyScale().y;

    // Door markers: empty slots get a marker at the vehicle.
    if (doorPosition.empty()) doorPosition.resize(1);
    for (ObjectRef& door : doorPosition) {
        if (!door) {
            GameObject& marker = runtime().createObject("doorPos");
            marker.transform().setPosition(transform().position());
            door = &marker;
        }
        door->transform().setRotation(transform().rotation());
        door->setParent(&gameObject());
    }
    EnableCameras(indexCamera);

    const auto list = wheels();
    for (std::size_t i = 0; i < 4; ++i) wheelColliderList[i] = list[i]->wheelCollider.get();
    currentDownForceVehicle = _vehicleSettings.improveControl.downForce;
    handBrakeTrue = false;

    theEngineIsRunning = _vehicleSettings.startOn;
    startRoutine(engineRoutine(_vehicleSettings.startOn));
    // Gear changes overlap (one more each frame until the first engages):
    // warm the routine pool for them so that driving never allocates.
    {
        std::array<Routine, 64> warm;
        for (Routine& r : warm) r = gearChange(currentGear);
    }

    ms_Rigidbody = gameObject().getComponent<Rigidbody>();
    if (!ms_Rigidbody) ms_Rigidbody = &gameObject().addComponent<Rigidbody>();
    Rigidbody& body = *ms_Rigidbody;
    body.setUseGravity(true);
    body.setMass(static_cast<float>(_vehicleSettings.vehicleMass));
    body.setDrag(0);
    body.setAngularDrag(0.05f);
    body.setMaxAngularVelocity(14);
    body.setMaxDepenetrationVelocity(8);
    additionalCurrentGravity = body.mass() * 4;
    body.setInterpolation(RigidbodyInterpolation::Interpolate);
    body.setCollisionDetectionMode(CollisionDetectionMode::ContinuousDynamic);
    if (WheelCollider* first = gameObject().getComponentInChildren<WheelCollider>())
        first->configureVehicleSubsteps(5, 20, 4);

    if (GameObject* marker = _vehicleSettings.centerOfMass.get())
        body.setCenterOfMass(transform().inverseTransformPoint(marker->transform().position()));
    else
        body.setCenterOfMass(Vec3(0));

    if (GameObject* volant = _vehicleSettings.volant.get())
        steeringWheelStartRotation = volant->transform().localEulerAngles().z;

    createAudioSources();

    for (std::size_t i = 0; i < 4; ++i) {
        lastWheelHeights_[i] = list[i]->wheelMesh->transform().localPosition().y;
        sensImpact_[i] = list[i]->wheelCollider->radius() * 2.65f * 0.075f;
    }
    speedLerpSound = 5;
    // Skid marks need a shader; without one they stay off.
    if (!skidMarksShader)
        enableSkidMarksOnStart = false;
    else if (enableSkidMarksOnStart)
        buildSkidMarks();
}

void VehicleController::update() {
    // With the physics paused nothing the frame reads moves: speed, rpm, gear
    // and engine note hold until it runs again.
    if (time().physicsPaused()) return;
    // Driver axes.
    driverAxes();
    // Grounded flags for this frame's physics steps.
    sampleGrounded();
    // The shared traffic axes drive the AI variant.
    if (kind_ == Kind::AI) {
        verticalInput = AiVehicleController::sharedVertical;
        horizontalInput = AiVehicleController::sharedHorizontal;
    }
    // Speed and gear for display.
    const float speed = glm::length(ms_Rigidbody->velocity());
    gaugeSpeed = speed * (kind_ == Kind::Player ? 2.237f : 3.6f);
    S::carSpeed = gaugeSpeed;
    S::carGear = currentGear;
    // Down-force target and air drag.
    downForceFrame();
    airDrag();
    // Engine input and the average wheel rpm.
    updateEngineInput();
    averageRpm();
    // Sounds.
    sounds();
    // Wheel meshes.
    wheelMeshes();
    // The automatic gearbox.
    if (isInsideTheCar) {
        trackBrakeAtRest();
        automaticGearbox();
    }
}

void VehicleController::sampleGrounded() {
    frontRightGrounded = wheelColliderList[0]->isGrounded();
    frontLeftGrounded = wheelColliderList[1]->isGrounded();
    rearRightGrounded = wheelColliderList[2]->isGrounded();
    rearLeftGrounded = wheelColliderList[3]->isGrounded();
}

void VehicleController::wheelMeshes() {
    for (WheelClassFree* w : wheels()) {
        Vec3 position;
        Quat rotation;
        w->wheelCollider->getWorldPose(position, rotation);
        Transform& mesh = w->wheelMesh->transform();
        mesh.setPositionAndRotation(position, rotation);
        w->wheelWorldPosition = position;
    }
}

void VehicleController::fixedUpdate() {
    applyTorque();
    applyBrakes();
    if (isInsideTheCar) steering();
    engineBraking();
    coastingBrake();  // 4b: no pedal, the car slows and stops
    antiRoll();
    airRotation();
    yawDamping();
    if (_vehicleSettings._aerodynamics.extraGravity) extraGravity();
    downForceStep();
    for (WheelClassFree* w : wheels()) tyreForces(*w);
    if (frontRightGrounded && frontLeftGrounded && rearRightGrounded && rearLeftGrounded) brakeAssist();
}

void VehicleController::lateUpdate() {
    if (enableSkidMarksOnStart) skidMarks();
    if (!_cameras.cameras.empty() && time().timeScale() > 0.2f) updateCameras();
}

void VehicleController::onCollisionEnter(const Collision& collision) {
    if (collision.contacts.empty() || glm::length(collision.relativeVelocity) <= 5.0f) return;
    // A contact with the vehicle's own parent object does not count.
    const Collider* ours = collision.contacts.front().thisCollider;
    const GameObject* parent = gameObject().parent();
    if (ours && parent && &ours->gameObject() == parent) return;
    collisionKnock();
}

void VehicleController::onCollisionStay(const Collision&) { colliding = true; }
void VehicleController::onCollisionExit(const Collision&) { colliding = false; }

void VehicleController::EnterInVehicle() {
    isInsideTheCar = true;
    EnableCameras(indexCamera);
}

void VehicleController::ExitTheVehicle() {
    isInsideTheCar = false;
    EnableCameras(-1);
    handBrakeTrue = true;
}

}  // namespace taxi
