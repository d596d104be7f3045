/*
 * Calls the desktop host and checks the results it returns, the counters it keeps and the lines it
 * writes. Each test builds the log first, because both the capture and the host are given it.
 */
#include <gtest/gtest.h>

#include "common/Log.h"
#include "platform/host/DesktopHost.h"

namespace taxi {
namespace {

TEST(DesktopHost, AnswersPackageFactsAndTakesTheSignedOutPath) {
    Log log;
    LogCapture captured(log);
    DesktopHost host("com.example.taxi", "2.1.0", log);
    ASSERT_TRUE(host.packageName().ok());
    EXPECT_EQ(host.packageName().value(), "com.example.taxi");
    EXPECT_EQ(host.versionName().value(), "2.1.0");
    ASSERT_TRUE(host.isLogin().ok());
    EXPECT_FALSE(host.isLogin().value());

    // No sign-in service: the call fails with a reason, and says so once.
    const auto first = host.onSignInButtonClicked();
    const auto second = host.onSignInButtonClicked();
    EXPECT_FALSE(first.ok());
    EXPECT_FALSE(first.error().empty());
    EXPECT_FALSE(second.ok());
    // Failed requests are counted too.
    EXPECT_EQ(host.signInRequests(), 2);
    // Two failures but one line: the second call still returns its error without logging again.
    EXPECT_EQ(captured.lines().size(), 1u);
    EXPECT_FALSE(host.isLogin().value());
}

TEST(DesktopHost, HidingWhatTheDesktopDoesNotShowSucceeds) {
    Log log;
    LogCapture captured(log);
    DesktopHost host("p", "1", log);
    EXPECT_TRUE(host.hideSplashView().ok());
    EXPECT_TRUE(host.hideAds().ok());
    EXPECT_EQ(host.splashHides(), 1);
    // Having nothing to hide counts as success, so it leaves no log line.
    EXPECT_TRUE(captured.lines().empty());
}

}  // namespace
}  // namespace taxi
