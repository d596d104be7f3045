/*
 * Drives one traffic car by steering, driving, sensing and checking for a respawn, in that order
 * each frame. The order matters: drive sets the rear motor and brake, then sense may override the
 * brake and, while flag is non-zero, steers by the avoidance value instead of the waypoint. The
 * rays are cast on one frame in four, and their findings are held in sensedFlag_, sensedSwerve_
 * and ahead_ for the frames between. Collisions arrive separately and raise the shared score.
 */
#include "traffic/CarAI.h"

#include <cmath>
#include <string_view>

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "round/BonusPrompt.h"
#include "state/Controller_StaticValues.h"

namespace taxi {

namespace {

using S = Controller_StaticValues;

constexpr int kScorePerContact = 50;
constexpr float kReverseBelow = 2;     // m/s
constexpr float kRespawnBelow = 0.2f;  // m/s
constexpr float kRespawnLift = 2;      // metres, applied twice

// This is 32-bit FNV-1a, whose multiplication relies on unsigned arithmetic wrapping round.
unsigned nameHash(std::string_view name) {
    unsigned h = 2166136261u;
    for (const char c : name) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h;
}

}  // namespace

void CarAI::start() {
    rigidbody_ = gameObject().getComponent<Rigidbody>();
    world_ = runtime().service<PhysicsWorld>();
    if (rigidbody_) rigidbody_->setCenterOfMass(centerOfMass);
    // A car gets the same phase on every run, and cars with equal names cast on the same frames.
    phase_ = nameHash(gameObject().name()) % kSenseEvery;
}

void CarAI::update() {
    // The path check also protects the modulo in steerToWaypoint and the index in checkRespawn,
    // which both need at least one entry.
    if (S::currentGameState != S::GAME_PLAY || !rigidbody_ || path.empty()) return;
    if (flag == 0) steerToWaypoint();
    drive();
    sense();
    checkRespawn();
}

void CarAI::steerToWaypoint() {
    const Transform& t = transform();
    GameObject* waypoint = path[static_cast<std::size_t>(currentPathObj)].get();
    if (!waypoint) return;
    const Vec3 at = waypoint->transform().position();
    // The waypoint is taken at the car's own height, so a difference in height does not count
    // toward the distance.
    const Vec3 d = t.inverseTransformPoint({at.x, t.position().y, at.z});
    const float length = glm::length(d);
    // The front wheels are mounted turned half round, so 180 is straight
    // ahead and a waypoint on the right (d.x > 0) turns them further round.
    const float bearing = length > 0 ? d.x / length : 0;
    // With maxSteer 15, a waypoint 5 m away and 3 m to the right gives a bearing of 0.6 and an
    // angle of 189.
    setFrontSteer(180 + maxSteer * bearing);
    // The modulo closes the loop: with 4 waypoints, index 3 is followed by 0.
    if (length <= distFromPath) currentPathObj = (currentPathObj + 1) % static_cast<int>(path.size());
}

void CarAI::drive() {
    // The factor turns m/s into the km/h of topSpeed: 10 m/s becomes 36.
    currentSpeed = std::nearbyint(glm::length(rigidbody_->velocity()) * 3.6f);
    if (inSector) return;
    if (currentSpeed <= topSpeed)
        setRearDrive(reversing ? -maxTorque : maxTorque, 0);
    else
        setRearDrive(0, decellarationSpeed);
}

void CarAI::castSensors() {
    const Transform& t = transform();
    const Vec3 p = t.position();
    const Vec3 f = t.forward(), r = t.right(), u = t.up();
    const Vec3 c = p + f * frontSensorStartPoint;
    const Vec3 rightSlant = math::angleAxis(frontSensorsAngle, u) * f;
    const Vec3 leftSlant = math::angleAxis(-frontSensorsAngle, u) * f;
    int seen = 0;
    float s = 0;

    // Straight ahead: brake for an obstacle, let go when the way is clear.
    const bool centreHit = sensor(c, f, sensorLength);
    // Later rays reuse hit_, so the centre hit is copied for the tie-break at the end.
    const RaycastHit centre = hit_;
    ahead_ = !centreHit ? Ahead::Clear : obstacle() ? Ahead::Obstacle : Ahead::Other;
    if (ahead_ == Ahead::Obstacle) ++seen;
    // Front right: straight, else slanted.
    const Vec3 frontRight = c + r * frontSensorSideDist;
    // The slanted ray is cast only if the straight one hits nothing; a straight hit on terrain
    // rules it out as well.
    if (sensor(frontRight, f, sensorLength)) {
        if (obstacle()) {
            ++seen;
            s = -1;
        }
    } else if (sensor(frontRight, rightSlant, sensorLength) && obstacle()) {
        ++seen;
        s = -0.5f;
    }
    // Front left: straight, else slanted.
    const Vec3 frontLeft = c - r * frontSensorSideDist;
    if (sensor(frontLeft, f, sensorLength)) {
        if (obstacle()) {
            ++seen;
            s += 1;
        }
    } else if (sensor(frontLeft, leftSlant, sensorLength) && obstacle()) {
        ++seen;
        s += 0.5f;
    }
    // Sideways.
    if (sensor(p, r, sidewaySensorLength) && obstacle()) {
        ++seen;
        s -= 0.5f;
    }
    if (sensor(p, -r, sidewaySensorLength) && obstacle()) {
        ++seen;
        s += 0.5f;
    }
    // Dead ahead with no side to prefer: the obstacle's face decides. The
    // world has not moved since the first ray, which asked the same.
    if (s == 0 && centreHit) {
        // The sum is also 0 when the sides cancel, such as -1 and +1. The centre hit goes back
        // into hit_ because obstacle() reads it from there.
        hit_ = centre;
        if (obstacle()) s = hit_.normal.x < 0 ? -1.0f : 1.0f;
    }
    sensedFlag_ = seen;
    sensedSwerve_ = s;
}

void CarAI::sense() {
    if (time().frameCount() % kSenseEvery == phase_) castSensors();
    flag = sensedFlag_;
    // Works on a copy, since backing up flips the sign below; flipping the held value would
    // alternate it from frame to frame.
    float s = sensedSwerve_;
    // A terrain hit ahead matches neither case and leaves the brake as drive set it.
    if (ahead_ == Ahead::Obstacle)
        setRearBrake(decellarationSpeed);
    else if (ahead_ == Ahead::Clear)
        setRearBrake(0);

    // Backing up: after standing nearly still long enough, for a while, swerving the other way.
    const float v = glm::length(rigidbody_->velocity());
    const float dt = time().deltaTime();
    // With the defaults, 2 s below 2 m/s start a back-up of 1.5 s, and the frame that starts it
    // already counts toward those 1.5 s. Once begun, it runs its time even if the car gets faster.
    if (v < kReverseBelow || reversing) {
        bool backing = reversing;
        if (!reversing) {
            reverCounter += dt;
            if (reverCounter >= waitToReverse) {
                reverCounter = 0;
                // The motor has already been set for this frame, so drive takes up the new
                // direction on the next one.
                reversing = true;
                backing = true;
            }
        }
        if (backing) {
            reverCounter += dt;
            s = -s;
            if (reverCounter >= reverFor) {
                reverCounter = 0;
                reversing = false;
            }
        }
    } else {
        // Only an unbroken slow spell leads to a back-up.
        reverCounter = 0;
    }
    avoid_ = s;
    if (flag != 0) setFrontSteer(avoidSpeed * s);
}

void CarAI::checkRespawn() {
    if (glm::length(rigidbody_->velocity()) >= kRespawnBelow) return;
    // The counter is not cleared when the car moves again, so standstills add up: 3 s now and 2 s
    // later reach the default 5.
    respawnCounter += time().deltaTime();
    if (respawnCounter < respawnWait) return;
    Transform& t = transform();
    t.setRotation(Quat(1, 0, 0, 0));
    t.setPosition(t.position() + Vec3(0, kRespawnLift, 0));
    const int count = static_cast<int>(path.size());
    // The loop wraps backwards too: with 4 waypoints, the one before 0 is 3.
    const int previous = currentPathObj == 0 ? count - 1 : currentPathObj - 1;
    const float x = path[static_cast<std::size_t>(previous)]
                        ? path[static_cast<std::size_t>(previous)]->transform().position().x
                        : t.position().x;
    t.setPosition({x, t.position().y + kRespawnLift, t.position().z});
    respawnCounter = 0;
    const Vec3 e = t.eulerAngles();
    t.setEulerAngles({e.x, e.y, 0});
}

void CarAI::onCollisionEnter(const Collision& collision) {
    // The round's counters stand still outside play.
    if (collision.gameObject().name() != "Car" || S::currentGameState != S::GAME_PLAY) return;
    S::currentScore += kScorePerContact;
    requestScorePrompt(static_cast<float>(kScorePerContact));
}

void CarAI::setFrontSteer(float degrees) {
    if (WheelCollider* w = wheelFL.get()) w->setSteerAngle(degrees);
    if (WheelCollider* w = wheelFR.get()) w->setSteerAngle(degrees);
}

void CarAI::setRearDrive(float motor, float brake) {
    for (WheelCollider* w : {wheelRL.get(), wheelRR.get()})
        if (w) {
            w->setMotorTorque(motor);
            w->setBrakeTorque(brake);
        }
}

// Leaves the motor torque as drive set it.
void CarAI::setRearBrake(float brake) {
    for (WheelCollider* w : {wheelRL.get(), wheelRR.get()})
        if (w) w->setBrakeTorque(brake);
}

// A hit is left in hit_, so obstacle() must be asked before the next cast. Without a physics world
// this is false and the way counts as clear.
bool CarAI::sensor(const Vec3& origin, const Vec3& direction, float length) {
    return world_ && world_->raycastPast(rigidbody_.get(), origin, direction, hit_, length);
}

bool CarAI::obstacle() const { return hit_.collider && !hit_.collider->gameObject().compareTag("Terrain"); }

}  // namespace taxi
