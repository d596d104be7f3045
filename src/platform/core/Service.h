// Service: a runtime module that takes part in the frame (input, physics,
// rendering, audio, settings). The runtime owns its services and calls them
// in the order they were added.
#pragma once

namespace taxi {

class Runtime;
class GameObject;

class Service {
public:
    virtual ~Service() = default;
    /// Frame step 1: sample input.
    virtual void beginFrame(Runtime&) {}
    /// Frame step 2, once per physics step after the physics-step hooks:
    /// step the world and deliver contacts.
    virtual void physicsStep(Runtime&, float /*dt*/) {}
    /// Frame step 2, once per frame after the physics steps (none or several)
    /// and before the frame hooks; Time::interpolationAlpha() is current here.
    virtual void afterPhysics(Runtime&) {}
    /// Frame step 7: draw.
    virtual void render(Runtime&) {}
    /// An object is about to be freed (after its onDestroy hooks).
    virtual void objectDestroyed(GameObject&) {}
};

}  // namespace taxi
