// Routine: a resumable routine as a C++20 coroutine.
//
//   Routine Blink() {
//       for (;;) { label.setEnabled(!label.enabled()); co_await wait(0.5f); }
//   }
//   startRoutine(Blink());
//
// Waits: wait(seconds) in scaled time, waitRealtime(seconds), nextFrame(),
// nextPhysicsStep(), until(predicate), or another Routine (runs it to its end).
#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

#include "platform/core/Handle.h"

namespace taxi {

class Scheduler;
using RoutineId = SlotId;

namespace detail {
/// Coroutine frames come from a recycling pool: after the first routines of
/// a kind have run, starting another one does not touch the heap. Main thread only.
void* allocateRoutineFrame(std::size_t size);
void freeRoutineFrame(void* frame, std::size_t size) noexcept;
}  // namespace detail

class Routine {
public:
    struct promise_type {
        Scheduler* scheduler = nullptr;
        std::uint32_t entry = 0;               // slot of the top-level routine
        std::coroutine_handle<> continuation;  // the routine that awaits this one

        static void* operator new(std::size_t size) { return detail::allocateRoutineFrame(size); }
        static void operator delete(void* frame, std::size_t size) noexcept { detail::freeRoutineFrame(frame, size); }

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        auto final_suspend() noexcept {
            struct Final {
                bool await_ready() noexcept { return false; }
                std::coroutine_handle<> await_suspend(Handle h) noexcept {
                    auto next = h.promise().continuation;
                    return next ? next : std::noop_coroutine();
                }
                void await_resume() noexcept {}
            };
            return Final{};
        }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }

        // What the routine waits for; awaiters call these.
        void waitSeconds(double seconds, std::coroutine_handle<> h);
        void waitRealtime(double seconds, std::coroutine_handle<> h);
        void waitFrame(std::coroutine_handle<> h);
        void waitPhysicsStep(std::coroutine_handle<> h);
        void waitUntil(std::function<bool()> ready, std::coroutine_handle<> h);
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    ~Routine() { reset(); }

    [[nodiscard]] bool valid() const { return static_cast<bool>(handle_); }
    [[nodiscard]] bool done() const { return !handle_ || handle_.done(); }

    /// Awaiting a routine runs it inside the awaiting one until it ends.
    bool await_ready() const noexcept { return done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept {
        handle_.promise().scheduler = parent.promise().scheduler;
        handle_.promise().entry = parent.promise().entry;
        handle_.promise().continuation = parent;
        return handle_;
    }
    void await_resume() const noexcept {}

    /// Gives the frame to the scheduler.
    Handle release() { return std::exchange(handle_, {}); }

private:
    void reset() {
        if (handle_) {
            handle_.destroy();
            handle_ = {};
        }
    }
    Handle handle_;
};

namespace detail {
struct WaitSeconds {
    double seconds;
    bool realtime;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        if (realtime)
            h.promise().waitRealtime(seconds, h);
        else
            h.promise().waitSeconds(seconds, h);
    }
    void await_resume() const noexcept {}
};
struct WaitFrame {
    bool physics;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        if (physics)
            h.promise().waitPhysicsStep(h);
        else
            h.promise().waitFrame(h);
    }
    void await_resume() const noexcept {}
};
struct WaitUntil {
    std::function<bool()> ready;
    bool await_ready() const { return ready(); }
    void await_suspend(Routine::Handle h) { h.promise().waitUntil(std::move(ready), h); }
    void await_resume() const noexcept {}
};
}  // namespace detail

/// Resumes after this many seconds of scaled time (at the earliest next frame).
inline detail::WaitSeconds wait(float seconds) { return {seconds, false}; }
/// Resumes after this many seconds of real time, whatever the time scale.
inline detail::WaitSeconds waitRealtime(float seconds) { return {seconds, true}; }
/// Resumes in the next frame's routine step.
inline detail::WaitFrame nextFrame() { return {false}; }
/// Resumes after the next physics step (its hooks, world step and contacts).
inline detail::WaitFrame nextPhysicsStep() { return {true}; }
/// Resumes in the first routine step in which the predicate holds.
inline detail::WaitUntil until(std::function<bool()> ready) { return {std::move(ready)}; }

}  // namespace taxi
