/*
 * Forwards a component's calls to the runtime of its object and keeps the enabled flag in step
 * with the hook lists. The runtime is reached through object_, which GameObject::attach fills in,
 * so none of these services can be used in a component's constructor. Routines and delayed calls
 * are handed to the scheduler with this component as their owner.
 */
#include "platform/core/Component.h"

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"

namespace taxi {

Transform& Component::transform() const { return object_->transform(); }
Runtime& Component::runtime() const { return object_->runtime(); }
Time& Component::time() const { return runtime().time(); }
Random& Component::random() const { return runtime().random(); }
Log& Component::log() const { return runtime().log(); }

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyed_ && object_ && object_->activeInHierarchy();
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // The new flag is already stored, so a component that is inactive or not yet awoken remembers
    // it without a hook running here.
    if (!object_ || !object_->activeInHierarchy() || !awoken_ || destroyed_) return;
    Runtime& rt = runtime();
    if (enabled) {
        onEnable();
        if (started_)
            rt.registerHooks(*this);
        else if (!startQueued_) {
            // Disabling does not clear this flag, so switching off and on again while the id still
            // waits in the queue adds no second entry.
            startQueued_ = true;
            rt.startQueue_.push_back(id_);
        }
    } else {
        onDisable();
        rt.unregisterHooks(*this);
    }
}

RoutineId Component::startRoutine(Routine routine) {
    if (!object_ || !object_->activeInHierarchy() || destroyed_) {
        log().print("Routine not started: \"", object_ ? object_->name() : "", "\" is inactive");
        return {};
    }
    return runtime().scheduler().start(*this, std::move(routine));
}

void Component::stopRoutine(RoutineId id) { runtime().scheduler().stop(id); }
void Component::stopAllRoutines() { runtime().scheduler().stopAll(*this); }

void Component::invoke(std::string_view name, float delaySeconds, std::function<void()> call) {
    runtime().scheduler().invoke(*this, name, delaySeconds, 0, std::move(call));
}

void Component::invokeRepeating(std::string_view name, float delaySeconds, float repeatSeconds,
                                std::function<void()> call) {
    // A negative period becomes 0, the value invoke passes for a single call.
    runtime().scheduler().invoke(*this, name, delaySeconds, repeatSeconds > 0 ? repeatSeconds : 0, std::move(call));
}

void Component::cancelInvoke(std::string_view name) { runtime().scheduler().cancelInvoke(*this, name); }
void Component::cancelInvoke() { runtime().scheduler().cancelAllInvokes(*this); }
bool Component::isInvoking(std::string_view name) const { return runtime().scheduler().isInvoking(*this, name); }
bool Component::isInvoking() const { return runtime().scheduler().isInvoking(*this); }

}  // namespace taxi
