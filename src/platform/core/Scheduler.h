// Scheduler: the routines and the delayed calls by name of one runtime.
// Entries belong to a component and go with it.
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Routine.h"

namespace taxi {

class Component;
class Time;

class Scheduler {
public:
    explicit Scheduler(const Time& time);
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    /// Starts a routine owned by the component and runs it to its first wait.
    RoutineId start(Component& owner, Routine routine);
    void stop(RoutineId id);
    /// Stops every routine of the component (deactivation, destruction).
    void stopAll(const Component& owner);
    [[nodiscard]] bool isRunning(RoutineId id) const;
    [[nodiscard]] std::size_t runningCount() const;

    void invoke(Component& owner, std::string_view name, double delay, double repeat, std::function<void()> call);
    void cancelInvoke(const Component& owner, std::string_view name);
    void cancelAllInvokes(const Component& owner);
    [[nodiscard]] bool isInvoking(const Component& owner, std::string_view name) const;
    [[nodiscard]] bool isInvoking(const Component& owner) const;

    /// The frame's routine step: resumes routines whose wait is over and makes
    /// the delayed calls that are due.
    void runFrameStep();
    /// Resumes routines waiting for a physics step.
    void runPhysicsStep();
    /// Frees stopped routines; the runtime calls this at safe points.
    void sweep();
    /// Drops everything (shutdown).
    void clear();

private:
    friend struct Routine::promise_type;
    enum class Wait : std::uint8_t { None, Seconds, Realtime, Frame, PhysicsStep, Until };
    struct Entry {
        Routine::Handle top;
        std::coroutine_handle<> resumePoint;
        const Component* owner = nullptr;
        std::function<bool()> ready;
        double until = 0;
        std::uint64_t frame = 0;
        std::uint32_t generation = 1;
        Wait wait = Wait::None;
        bool live = false;
        bool stopped = false;
    };
    struct DelayedCall {
        const Component* owner = nullptr;
        std::string name;
        std::function<void()> call;
        double due = 0;
        double repeat = 0;
        bool cancelled = false;
    };

    void setWait(std::uint32_t entry, Wait wait, std::coroutine_handle<> h);
    void resume(std::uint32_t index);
    bool due(const Entry& e) const;
    void release(Entry& e);

    const Time& time_;
    std::vector<Entry> entries_;
    std::vector<std::uint32_t> free_;
    std::vector<DelayedCall> calls_;
    bool callsDirty_ = false;
};

}  // namespace taxi
