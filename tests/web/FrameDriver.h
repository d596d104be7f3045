// FrameDriver: a runtime with a web service whose frames a test steps by
// hand until what it waits for has happened.
#pragma once

#include <chrono>
#include <functional>

#include "platform/core/Component.h"
#include "platform/core/Runtime.h"
#include "platform/web/WebService.h"

namespace taxi::test {

/// A component that only owns routines.
class RoutineHost : public Component {};

struct FrameDriver {
    Runtime runtime;
    WebService& web;
    RoutineHost& host;

    explicit FrameDriver(WebLimits limits = {})
        : web(runtime.addService(std::make_unique<WebService>(runtime.log(), limits))),
          host(runtime.createObject("Routines").addComponent<RoutineHost>()) {}

    /// Steps 0.02 s frames until `done` holds; waits on the sockets between
    /// frames. False after about five seconds of real time.
    bool stepUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 500; ++i) {
            if (done()) return true;
            web.pump(std::chrono::milliseconds(10));
            runtime.frame(0.02f);
        }
        return done();
    }
};

}  // namespace taxi::test
