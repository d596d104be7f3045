// The vehicle cameras: preparation, which camera is on, the per-frame
// behaviour of each camera type, and the chasing camera's jolt on impacts.
#include <algorithm>
#include <cmath>
#include <string>

#include "platform/audio/AudioListener.h"
#include "platform/core/Runtime.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "vehicle/VehicleController.h"

namespace taxi {

namespace {
// The layer the camera line casts skip, so the car never blocks its cameras.
constexpr int kVehicleLayer = 2;
constexpr LayerMask kCameraCastMask = ~(1u << kVehicleLayer);
// Metres above the vehicle's origin from which the chasing camera looks for
// walls: over the taxi's roof, so that a camera pulled right in stays above
// the car rather than inside it.
constexpr float kClearancePivotHeight = 1.9f;
// The chasing cameras' near plane: close, so the ball that holds it stays small in narrow streets.
constexpr float kChaseNearPlane = 0.3f;
// The clearance ball is at least this big, and this much larger than the
// distance from the camera to its near plane's corners.
constexpr float kMinClearanceRadius = 0.4f;
constexpr float kNearPlaneSlack = 0.05f;
// Width over height the near plane is measured at: wider than any phone held sideways.
constexpr float kWidestAspect = 2.4f;

// How far the corners of the camera's near plane lie from the camera.
float nearPlaneReach(const Camera& camera) {
    const float n = camera.nearClipPlane();
    const float halfHeight = n * std::tan(0.5f * camera.fieldOfView() * math::kDeg2Rad);
    const float halfWidth = halfHeight * kWidestAspect;
    return std::sqrt(n * n + halfHeight * halfHeight + halfWidth * halfWidth);
}

// Reaches the children present at the time of the call; objects attached later keep the layer they
// come with.
void setLayerRecursively(GameObject& o, int layer) {
    o.setLayer(layer);
    for (GameObject* c : o.children()) setLayerRecursively(*c, layer);
}

Quat lerpRotation(const Quat& a, const Quat& b, float t) {
    // Normalised linear interpolation, along the short way.
    t = math::clamp01(t);
    // q and -q are the same rotation. A negative dot product means b is stored on the far side,
    // and blending towards it unflipped would take the long way round and could pass close to zero
    // length, which cannot be normalised.
    const Quat target = glm::dot(a, b) < 0 ? -b : b;
    return glm::normalize(Quat(a.w + (target.w - a.w) * t, a.x + (target.x - a.x) * t, a.y + (target.y - a.y) * t,
                               a.z + (target.z - a.z) * t));
}
}  // namespace

// Folds back one full turn at most before clamping: 400 becomes 40 and -370 becomes -10. An angle
// within one turn is clamped as it stands, so 300 in the range 0 to 85 gives 85, not 0.
float VehicleController::ClampAngle(float angle, float min, float max) {
    if (angle < -360) angle += 360;
    if (angle > 360) angle -= 360;
    return math::clamp(angle, min, max);
}

void VehicleController::setVehicleLayers() { setLayerRecursively(gameObject(), kVehicleLayer); }

void VehicleController::prepareCameras() {
    auto& list = _cameras.cameras;
    const std::size_t n = list.size();
    objStraightStopCameras.assign(n, ObjectRef());
    startRotationCameras.assign(n, Quat(1, 0, 0, 0));
    startPositionCameras.assign(n, ObjectRef());
    startETSCamerasPosition.assign(n, Vec3(0));
    xOrbit.assign(n, 0);
    yOrbit.assign(n, 0);
    distanceOrbitCamera.assign(n, 0);
    const OrbitalCameraSettingsClassFree& orbital = _cameras.cameraSettings.orbitalCamera;

    for (std::size_t i = 0; i < n; ++i) {
        CameraTypeClassFree& slot = list[i];
        // An empty slot gets an automatic orbital camera.
        if (!slot._camera) {
            log().print("No camera was associated with variable 'CamerasDoVeiculo.cameras [", i,
                        "]', therefore an orbital camera will be automatically created in its place.");
            GameObject& cam = runtime().createObject("OrbitalCamera" + std::to_string(i), &gameObject());
            cam.transform().setLocalPosition(Vec3(0));
            slot._camera = &cam.addComponent<Camera>();
            cam.addComponent<AudioListener>();
            slot.rotationType = TipoRotac::Orbital;
        }
        Camera& camera = *slot._camera;
        Transform& ct = camera.transform();
        // Orbit distance.
        distanceOrbitCamera[i] =
            math::clamp(glm::distance(ct.position(), transform().position()), orbital.minDistance, orbital.maxDistance);
        // By type.
        switch (slot.rotationType) {
            case TipoRotac::StraightStop: {
                GameObject& aim =
                    runtime().createObject("positionCameraStop" + std::to_string(i), &camera.gameObject());
                aim.transform().setLocalPosition({0, 0, 1});
                aim.setParent(&gameObject(), true);
                objStraightStopCameras[i] = &aim;
                break;
            }
            case TipoRotac::FirstPerson:
                startRotationCameras[i] = ct.localRotation();
                break;
            case TipoRotac::FollowPlayer:
            case TipoRotac::OrbitalThatFollows: {
                GameObject& marker = runtime().createObject("positionCameraFollow" + std::to_string(i), &gameObject());
                marker.transform().setPosition(ct.position());
                startPositionCameras[i] = &marker;
                if (_cameras.setLayers) setVehicleLayers();
                break;
            }
            case TipoRotac::Orbital: {
                const Vec3 e = ct.eulerAngles();
                xOrbit[i] = e.y;
                yOrbit[i] = e.x;
                if (_cameras.setLayers) setVehicleLayers();
                break;
            }
            case TipoRotac::CabStyleCamera:
                startRotationCameras[i] = ct.localRotation();
                startETSCamerasPosition[i] = ct.localPosition();
                break;
            case TipoRotac::LookAtThePlayer:
            case TipoRotac::Stop:
                break;
        }
        // Every camera hears; a volume of 0 means full volume.
        if (!camera.gameObject().getComponent<AudioListener>()) camera.gameObject().addComponent<AudioListener>();
        if (slot.volume == 0) slot.volume = 1;
    }
    for (CameraTypeClassFree& slot : list) {
        Camera& camera = *slot._camera;
        camera.gameObject().setTag("MainCamera");
        switch (slot.rotationType) {
            case TipoRotac::LookAtThePlayer:
            case TipoRotac::FollowPlayer:
            case TipoRotac::Orbital:
            case TipoRotac::OrbitalThatFollows:
                camera.setNearClipPlane(kChaseNearPlane);
                break;
            default:
                camera.setNearClipPlane(_cameras.cameraSettings.near);
                break;
        }
    }
}

void VehicleController::EnableCameras(int nextIndex) {
    auto& list = _cameras.cameras;
    if (list.empty()) return;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (Camera* c = list[i]._camera.get()) c->gameObject().setActive(static_cast<int>(i) == nextIndex);
    changeTypeCamera = false;
    followClearance_.reset();
    followSmoothedSet_ = false;
    impactShake_.reset();
}

void VehicleController::updateCameras() {
    timeScaleSpeed = 1 / time().timeScale();
    auto& list = _cameras.cameras;
    if (!changeTypeCamera) {
        for (CameraTypeClassFree& slot : list) {
            Camera* c = slot._camera.get();
            if (!c || slot.rotationType != TipoRotac::FollowPlayer) continue;
            if (c->gameObject().activeInHierarchy() && c->enabled())
                c->gameObject().setParent(nullptr);
            else
                c->gameObject().setParent(&gameObject());
        }
        AudioListener::setVolume(runtime(), list[static_cast<std::size_t>(indexCamera)].volume);
        changeTypeCamera = true;
    }

    const int i = indexCamera;
    CameraTypeClassFree& slot = list[static_cast<std::size_t>(i)];
    Camera* camera = slot._camera.get();
    if (!camera) return;
    Transform& ct = camera->transform();
    const float dt = time().deltaTime();
    const CameraSettingsClassFree& settings = _cameras.cameraSettings;
    const Vec3 left = -math::kRight;

    switch (slot.rotationType) {
        case TipoRotac::LookAtThePlayer:
            ct.lookAt(transform().position());
            break;
        case TipoRotac::FirstPerson: {
            const FirstPersonCameraSettingsClassFree& fp = settings.firstPersonCamera;
            rotationX = ClampAngle(rotationX + mouseXInput * fp.sensibility, -fp.horizontalAngle, fp.horizontalAngle);
            rotationY = ClampAngle(rotationY + mouseYInput * fp.sensibility, -fp.verticalAngle, fp.verticalAngle);
            const Quat target = startRotationCameras[static_cast<std::size_t>(i)] *
                                math::angleAxis(rotationX, math::kUp) * math::angleAxis(rotationY, left);
            ct.setLocalRotation(lerpRotation(ct.localRotation(), target, dt * 10 * timeScaleSpeed));
            break;
        }
        case TipoRotac::FollowPlayer:
            cameraFollow(i);
            break;
        case TipoRotac::Orbital:
            cameraOrbital(i);
            break;
        case TipoRotac::Stop:
            break;
        case TipoRotac::StraightStop:
            if (GameObject* aim = objStraightStopCameras[static_cast<std::size_t>(i)].get())
                ct.setRotation(math::slerp(ct.rotation(),
                                           math::lookRotation(aim->transform().position() - ct.position(), math::kUp),
                                           dt * 15));
            break;
        case TipoRotac::OrbitalThatFollows: {
            const bool look =
                mouseXInput > 0 || mouseYInput > 0 || mouseScrollWheelInput > 0 || mouseXInput != 0 || mouseYInput != 0;
            if (look) {
                orbitalOn = true;
                orbitTime = 0;
            } else if (orbitalOn) {
                orbitTime += dt;
                if (orbitTime > 3) orbitalOn = false;
            }
            if (orbitalOn)
                cameraOrbital(i);
            else
                cameraFollow(i);
            break;
        }
        case TipoRotac::CabStyleCamera: {
            const CabStyleCameraSettingsClassFree& ets = settings.CabStyleCamera;
            rotationXETS += mouseXInput * ets.sensibility;
            rotationYETS += mouseYInput * ets.sensibility;
            const float shift = math::clamp(rotationXETS / 50 + ets.cabCameraShift / 3, -ets.cabCameraShift, 0.0f);
            Vec3 target = startETSCamerasPosition[static_cast<std::size_t>(i)];
            target.x += shift;
            ct.setLocalPosition(math::lerp(ct.localPosition(), target, dt * 10));
            rotationXETS = ClampAngle(rotationXETS, -180, 80);
            rotationYETS = ClampAngle(rotationYETS, -60, 60);
            const Quat rot = startRotationCameras[static_cast<std::size_t>(i)] *
                             math::angleAxis(rotationXETS, math::kUp) * math::angleAxis(rotationYETS, left);
            ct.setLocalRotation(lerpRotation(ct.localRotation(), rot, dt * 10 * timeScaleSpeed));
            break;
        }
    }
}

void VehicleController::cameraFollow(int i) {
    Camera& camera = *_cameras.cameras[static_cast<std::size_t>(i)]._camera;
    Transform& ct = camera.transform();
    GameObject* marker = startPositionCameras[static_cast<std::size_t>(i)].get();
    if (!marker) return;
    const FollowPlayerCameraSettingsClassFree& follow = _cameras.cameraSettings.followPlayerCamera;
    const float dt = time().deltaTime();
    // Toward the chase marker; then out of the walls, which the lerp may cut
    // through as the car turns: pulled in short of them and lifted over the
    // car when they leave no room behind it. The lerp keeps its own place,
    // so that a pull or a lift does not feed back into it.
    if (!followSmoothedSet_) {
        followSmoothed_ = ct.position();
        followSmoothedSet_ = true;
    }
    followSmoothed_ = math::lerp(followSmoothed_, marker->transform().position(), dt * follow.displacementSpeed);
    Vec3 place = followSmoothed_;
    if (PhysicsWorld* world = runtime().service<PhysicsWorld>()) {
        // The ball holds the whole near plane, so no corner of it cuts into a wall beside the camera.
        followClearance_.radius = std::max(kMinClearanceRadius, nearPlaneReach(camera) + kNearPlaneSlack);
        place = followClearance_.place(*world, transform().position() + math::kUp * kClearancePivotHeight, place, dt,
                                       kCameraCastMask);
    }
    ct.setPosition(place);
    // A point over and ahead of the car: the car sits low in the frame and the street ahead shows.
    const Vec3 look = transform().position() + math::kUp * follow.lookHeight + transform().forward() * follow.lookAhead;
    if (follow.customLookAt)
        ct.setRotation(
            math::slerp(ct.rotation(), math::lookRotation(look - ct.position(), math::kUp), dt * follow.spinSpeed));
    else
        ct.setRotation(math::lookRotation(look - ct.position(), math::kUp));
    // The jolt of an impact turns the view only, so it never shows a wall from inside.
    impactShake_.step(dt);
    if (impactShake_.strength() > 0) ct.setRotation(ct.rotation() * impactShake_.rotation());
}

void VehicleController::cameraOrbital(int i) {
    const auto idx = static_cast<std::size_t>(i);
    Camera& camera = *_cameras.cameras[idx]._camera;
    Transform& ct = camera.transform();
    const OrbitalCameraSettingsClassFree& orbital = _cameras.cameraSettings.orbitalCamera;
    const float dt = time().deltaTime();
    minDistanceOrbitalCamera = orbital.minDistance;
    camerasMovX = orbital.invertRotationJoystick ? -mouseXInput : mouseXInput;
    camerasMovY = orbital.invertRotationJoystick ? -mouseYInput : mouseYInput;
    camerasMovZ = mouseScrollWheelInput;
    RaycastHit hit;
    if (PhysicsWorld* world = runtime().service<PhysicsWorld>();
        world &&
        world->linecast(transform().position(), ct.position(), hit, kCameraCastMask, QueryTriggerInteraction::Ignore)) {
        distanceOrbitCamera[idx] = glm::distance(transform().position(), hit.point);
        minDistanceOrbitalCamera =
            math::clamp(distanceOrbitCamera[idx], orbital.minDistance * 0.5f, orbital.maxDistance);
    }
    xOrbit[idx] += camerasMovX * orbital.sensibility * 2;
    yOrbit[idx] = ClampAngle(yOrbit[idx] + camerasMovY * orbital.sensibility * orbital.speedYAxis * -10, 0, 85);
    const Quat rotation = math::euler(yOrbit[idx], xOrbit[idx], 0);
    distanceOrbitCamera[idx] = math::clamp(distanceOrbitCamera[idx] + camerasMovZ * orbital.speedScrool * -50,
                                           minDistanceOrbitalCamera, orbital.maxDistance);
    const Vec3 position = transform().position() + rotation * Vec3(0, 0, -distanceOrbitCamera[idx]);
    ct.setRotation(lerpRotation(ct.rotation(), rotation, dt * 5 * timeScaleSpeed));
    ct.setPosition(math::lerp(ct.position(), position, dt * 5 * timeScaleSpeed));
}

void VehicleController::shakeCamera(float strength) {
    impactShake_.maxDegrees = _cameras.cameraSettings.impactTremor;
    impactShake_.kick(strength);
}

}  // namespace taxi
