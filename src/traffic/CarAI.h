// CarAI: a physics traffic car. It drives a closed loop of waypoints by
// steering its front wheels and pushing its rear ones up to a top speed,
// feels ahead and to the sides with rays (one frame in four, the cars taking
// turns; what they saw holds in between) to brake and swerve, backs up when
// stuck, puts itself back on the road after standing still too long, and
// scores for the player each time the taxi ("Car") runs into it. Acts only
// in GAME_PLAY.
//
// The class also names the two shared driving axes that AiVehicleController
// reads; they live with that controller, below the traffic.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/physics/RaycastHit.h"
#include "vehicle/VehicleController.h"

namespace taxi {

class PhysicsWorld;
class Rigidbody;
class WheelCollider;

class CarAI : public Component {
public:
    static inline float& vertical =
        AiVehicleController::sharedVertical;  ///< throttle/brake axis, -1..1; nothing sets it
    static inline float& horizontal = AiVehicleController::sharedHorizontal;  ///< steering axis, -1..1; nothing sets it

    // Set with the scene.
    Vec3 centerOfMass{0};         ///< given to the body before the first frame, local metres
    std::vector<ObjectRef> path;  ///< the waypoint loop; at least one entry
    int currentPathObj = 0;       ///< index of the waypoint being driven to
    float distFromPath = 20;      ///< metres at which a waypoint counts as reached
    float maxSteer = 15;          ///< steering gain toward the waypoint, degrees
    Ref<WheelCollider> wheelFL, wheelFR, wheelRL, wheelRR;
    float maxTorque = 50;             ///< rear motor torque, N·m
    float topSpeed = 150;             ///< km/h
    float decellarationSpeed = 10;    ///< rear brake torque to slow down and for obstacles, N·m
    float currentSpeed = 0;           ///< last measured speed, km/h, rounded
    bool inSector = false;            ///< while true the drive step leaves torques and brakes alone
    float sensorLength = 5;           ///< forward rays, metres
    float frontSensorStartPoint = 5;  ///< how far ahead of the car the forward rays start, metres
    float frontSensorSideDist = 5;    ///< sideways offset of the outer forward rays, metres
    float frontSensorsAngle = 30;     ///< slant of the two angled forward rays, degrees
    float sidewaySensorLength = 5;    ///< the two sideways rays, metres
    float avoidSpeed = 10;            ///< steering gain while avoiding, degrees
    int flag = 0;                     ///< sensors that saw an obstacle last frame
    bool reversing = false;
    float reverCounter = 0;   ///< seconds toward starting or ending a back-up
    float waitToReverse = 2;  ///< seconds nearly still before backing up
    float reverFor = 1.5f;    ///< seconds a back-up lasts
    float respawnWait = 5;    ///< seconds still (in total) before the car is put back
    float respawnCounter = 0;

    /// The sensors cast on one frame in this many; the cars are spread over
    /// them. At town speeds a car covers well under a metre in between, its
    /// sensors reaching ten ahead.
    static constexpr unsigned kSenseEvery = 4;

    void start() override;
    void update() override;
    void onCollisionEnter(const Collision& collision) override;

    /// The avoidance value of the last sensing step (negative: swerve left).
    [[nodiscard]] float avoidance() const { return avoid_; }

private:
    void steerToWaypoint();
    void drive();
    void sense();
    /// Casts the sensor rays and keeps what they saw (flag, swerve, the centre ray).
    void castSensors();
    void checkRespawn();
    void setFrontSteer(float degrees);
    void setRearDrive(float motor, float brake);
    void setRearBrake(float brake);
    /// The nearest hit of a ray that is not part of this car (the cast skips it).
    bool sensor(const Vec3& origin, const Vec3& direction, float length);
    /// The last sensor hit an obstacle: anything but the ground and roads.
    [[nodiscard]] bool obstacle() const;

    Ref<Rigidbody> rigidbody_;
    PhysicsWorld* world_ = nullptr;
    RaycastHit hit_{};
    float avoid_ = 0;
    // What the last sensor casts saw, held between them.
    enum class Ahead : unsigned char { Clear, Obstacle, Other };
    Ahead ahead_ = Ahead::Clear;
    int sensedFlag_ = 0;
    float sensedSwerve_ = 0;
    unsigned phase_ = 0;  // which frames this car casts on
};

}  // namespace taxi
