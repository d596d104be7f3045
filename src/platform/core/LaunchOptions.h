// LaunchOptions: what the command line asked of the run that scenes need to
// know (the built-in driver, the services' address). The app adds it.
#pragma once

#include <string>

#include "platform/core/Service.h"

namespace taxi {

class LaunchOptions : public Service {
public:
    /// The built-in driver plays (attract mode, end-to-end runs).
    bool autopilot = false;
    /// Base URL of taxi-services, e.g. "http://127.0.0.1:8080".
    std::string servicesUrl = "http://127.0.0.1:8080";
    /// "day", "dusk", "night" or "clock" for every round of the run; empty: the stored choice.
    std::string timeOfDay;
};

}  // namespace taxi
