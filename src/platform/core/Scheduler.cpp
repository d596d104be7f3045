/*
 * Runs coroutine routines and named delayed calls for their owner components, against the game
 * clock. A routine runs until it waits; the wait is recorded in its entry, and runFrameStep or
 * runPhysicsStep resumes it when it is due. Stopping and cancelling only set marks, and sweep
 * later destroys the coroutines and erases the calls. Entries are addressed by index and
 * generation, because the vector may move whenever a routine starts another.
 */
#include "platform/core/Scheduler.h"

#include <algorithm>
#include <cassert>

#include "platform/core/Time.h"

namespace taxi {

// Counts scaled game time, so a time scale of 0 holds the wait; waitRealtime goes on regardless.
void Routine::promise_type::waitSeconds(double seconds, std::coroutine_handle<> h) {
    scheduler->entries_[entry].until = scheduler->time_.timeAsDouble() + seconds;
    scheduler->setWait(entry, Scheduler::Wait::Seconds, h);
}
void Routine::promise_type::waitRealtime(double seconds, std::coroutine_handle<> h) {
    scheduler->entries_[entry].until = scheduler->time_.realtimeSinceStartup() + seconds;
    scheduler->setWait(entry, Scheduler::Wait::Realtime, h);
}
void Routine::promise_type::waitFrame(std::coroutine_handle<> h) {
    scheduler->setWait(entry, Scheduler::Wait::Frame, h);
}
void Routine::promise_type::waitPhysicsStep(std::coroutine_handle<> h) {
    scheduler->setWait(entry, Scheduler::Wait::PhysicsStep, h);
}
void Routine::promise_type::waitUntil(std::function<bool()> ready, std::coroutine_handle<> h) {
    scheduler->entries_[entry].ready = std::move(ready);
    scheduler->setWait(entry, Scheduler::Wait::Until, h);
}

Scheduler::Scheduler(const Time& time) : time_(time) {
    entries_.reserve(128);
    free_.reserve(128);
    calls_.reserve(64);
}

Scheduler::~Scheduler() { clear(); }

// Stamps the current frame, which due() compares: even a wait of 0 seconds resumes in a later
// frame at the earliest. The handle to continue is kept apart from e.top, which decides when the
// routine is done.
void Scheduler::setWait(std::uint32_t index, Wait wait, std::coroutine_handle<> h) {
    Entry& e = entries_[index];
    e.wait = wait;
    e.resumePoint = h;
    e.frame = time_.frameCount();
}

// Runs the routine up to its first wait before returning. An empty or finished routine gives a
// default id.
RoutineId Scheduler::start(Component& owner, Routine routine) {
    if (!routine.valid() || routine.done()) return {};
    std::uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(entries_.size());
        entries_.emplace_back();
    }
    Entry& e = entries_[index];
    e.top = routine.release();
    e.resumePoint = e.top;
    e.owner = &owner;
    e.wait = Wait::None;
    e.live = true;
    e.stopped = false;
    e.top.promise().scheduler = this;
    e.top.promise().entry = index;
    // Built before resume, since the routine may start others and leave e dangling.
    const RoutineId id{index, e.generation};
    resume(index);
    return id;
}

void Scheduler::resume(std::uint32_t index) {
    std::coroutine_handle<> point = entries_[index].resumePoint;
    // Cleared before running, so a routine that records no new wait is never found due again.
    entries_[index].wait = Wait::None;
    entries_[index].ready = nullptr;
    point.resume();
    // The routine may have started others: the vector may have moved.
    Entry& e = entries_[index];
    // A finished routine is only marked here; sweep frees its entry.
    if (e.live && e.top.done()) e.stopped = true;
}

// Raising the generation makes old ids stale before the slot is reused. The index comes from the
// element's address, so e must lie inside entries_.
void Scheduler::release(Entry& e) {
    if (e.top) e.top.destroy();
    e = Entry{.generation = e.generation + 1};
    free_.push_back(static_cast<std::uint32_t>(&e - entries_.data()));
}

void Scheduler::stop(RoutineId id) {
    if (id.index < entries_.size() && entries_[id.index].generation == id.generation && entries_[id.index].live)
        entries_[id.index].stopped = true;
}

void Scheduler::stopAll(const Component& owner) {
    for (auto& e : entries_)
        if (e.live && e.owner == &owner) e.stopped = true;
}

// False as soon as a routine is marked stopped, even before the sweep.
bool Scheduler::isRunning(RoutineId id) const {
    return id.index < entries_.size() && entries_[id.index].generation == id.generation && entries_[id.index].live &&
           !entries_[id.index].stopped;
}

std::size_t Scheduler::runningCount() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.live && !e.stopped; }));
}

bool Scheduler::due(const Entry& e) const {
    switch (e.wait) {
        case Wait::Seconds:
            return e.frame < time_.frameCount() && time_.timeAsDouble() >= e.until;
        case Wait::Realtime:
            return e.frame < time_.frameCount() && time_.realtimeSinceStartup() >= e.until;
        case Wait::Frame:
            return e.frame < time_.frameCount();
        // Has no frame test: the condition is asked at each frame step until it holds.
        case Wait::Until:
            return e.ready && e.ready();
        // Physics waits are resumed by runPhysicsStep, never from the frame step.
        case Wait::PhysicsStep:
        case Wait::None:
            return false;
    }
    return false;
}

void Scheduler::runFrameStep() {
    // Index loop: routines and calls started here land at the end and wait
    // for their own turn (their frame stamp is this frame).
    for (std::uint32_t i = 0; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        if (e.live && !e.stopped && due(e)) resume(i);
    }
    const double now = time_.timeAsDouble();
    for (std::size_t i = 0; i < calls_.size(); ++i) {
        if (calls_[i].cancelled || calls_[i].due > now) continue;
        // Copy: the call may add calls and move the vector.
        std::function<void()> call = calls_[i].call;
        // Updated before the call, while the index is known to fit. A repeating call runs once per
        // pass at most: due at 1.0 with repeat 0.5 and now 2.2, it runs once and is next due at
        // 1.5, catching up over later frames.
        if (calls_[i].repeat > 0) {
            calls_[i].due += calls_[i].repeat;
        } else {
            calls_[i].cancelled = true;
            callsDirty_ = true;
        }
        call();
    }
    sweep();
}

void Scheduler::runPhysicsStep() {
    for (std::uint32_t i = 0; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        // A routine that waits for physics again has already been passed, so it advances one wait
        // per step.
        if (e.live && !e.stopped && e.wait == Wait::PhysicsStep) resume(i);
    }
}

void Scheduler::sweep() {
    for (auto& e : entries_)
        if (e.live && e.stopped) release(e);
    if (callsDirty_) {
        std::erase_if(calls_, [](const DelayedCall& c) { return c.cancelled; });
        callsDirty_ = false;
    }
}

// A negative delay counts as 0, and a repeat of 0 or less means a single call. Names need not be
// unique: a second call under the same name is added beside the first, and cancelInvoke cancels
// both.
void Scheduler::invoke(Component& owner, std::string_view name, double delay, double repeat,
                       std::function<void()> call) {
    calls_.push_back(DelayedCall{&owner, std::string(name), std::move(call),
                                 time_.timeAsDouble() + std::max(0.0, delay), repeat, false});
}

void Scheduler::cancelInvoke(const Component& owner, std::string_view name) {
    for (auto& c : calls_)
        if (c.owner == &owner && c.name == name && !c.cancelled) {
            c.cancelled = true;
            callsDirty_ = true;
        }
}

void Scheduler::cancelAllInvokes(const Component& owner) {
    for (auto& c : calls_)
        if (c.owner == &owner && !c.cancelled) {
            c.cancelled = true;
            callsDirty_ = true;
        }
}

bool Scheduler::isInvoking(const Component& owner, std::string_view name) const {
    return std::any_of(calls_.begin(), calls_.end(),
                       [&](const DelayedCall& c) { return c.owner == &owner && !c.cancelled && c.name == name; });
}

bool Scheduler::isInvoking(const Component& owner) const {
    return std::any_of(calls_.begin(), calls_.end(),
                       [&](const DelayedCall& c) { return c.owner == &owner && !c.cancelled; });
}

// Entries keep their slots and raised generations, so ids from before the clear do not match
// routines started later.
void Scheduler::clear() {
    for (auto& e : entries_)
        if (e.live) e.stopped = true;
    for (auto& c : calls_) c.cancelled = true;
    callsDirty_ = true;
    sweep();
}

}  // namespace taxi
