// LiveServicesTest: a suite that runs against one built taxi-services for
// all of its tests (a fresh database), and skips when it is not built.
// Needs the TAXI_SERVICES_EXE definition of taxi_live_services().
#pragma once

#include <gtest/gtest.h>

#include "ServicesProcess.h"

namespace taxi::test {

class LiveServicesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (*TAXI_SERVICES_EXE) services = new ServicesProcess(TAXI_SERVICES_EXE);
    }
    static void TearDownTestSuite() {
        delete services;
        services = nullptr;
    }
    void SetUp() override {
        if (!services) GTEST_SKIP() << "built without taxi-services";
        ASSERT_TRUE(services->running()) << services->output();
    }

    static inline ServicesProcess* services = nullptr;
};

}  // namespace taxi::test
