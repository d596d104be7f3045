// When the rounds are played: the stored choice, the clock, the command line.
#include <gtest/gtest.h>

#include <optional>

#include "menus/TimeOfDayButton.h"
#include "menus/TimeOfDayChoice.h"
#include "platform/core/LaunchOptions.h"
#include "platform/core/Runtime.h"
#include "platform/render/TimeOfDayLook.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/Label.h"

namespace taxi {
namespace {

// Night runs from 21 through 4, dusk covers 5 to 6 and 18 to 20, and day fills 7 to 17, with both
// sides of each change checked. Hours outside 0 to 23 wrap by 24 in both directions: 24 counts as
// 0, -1 as 23 and 31 as 7, so a bare remainder, which leaves -1 negative, needs care.
TEST(TimeOfDayChoice, TheClockGivesNightDuskAndDayByTheHour) {
    const struct {
        int hour;
        TimeOfDay expected;
    } cases[] = {{0, TimeOfDay::Night},  {4, TimeOfDay::Night},  {5, TimeOfDay::Dusk},   {6, TimeOfDay::Dusk},
                 {7, TimeOfDay::Day},    {12, TimeOfDay::Day},   {17, TimeOfDay::Day},   {18, TimeOfDay::Dusk},
                 {20, TimeOfDay::Dusk},  {21, TimeOfDay::Night}, {23, TimeOfDay::Night}, {24, TimeOfDay::Night},
                 {-1, TimeOfDay::Night}, {31, TimeOfDay::Day}};
    for (const auto& c : cases) {
        EXPECT_EQ(timeOfDayAtHour(c.hour), c.expected) << c.hour;
        EXPECT_EQ(timeOfDayOf(TimeOfDayMode::Clock, c.hour), c.expected) << c.hour;
    }
    // A fixed choice ignores the hour.
    for (int hour : {0, 12, 19}) {
        EXPECT_EQ(timeOfDayOf(TimeOfDayMode::Dusk, hour), TimeOfDay::Dusk);
        EXPECT_EQ(timeOfDayOf(TimeOfDayMode::Night, hour), TimeOfDay::Night);
        EXPECT_EQ(timeOfDayOf(TimeOfDayMode::Day, hour), TimeOfDay::Day);
    }
}

TEST(TimeOfDayChoice, NamesRoundTripAndTheChoicesCycle) {
    // The mode carries over from one pass to the next, so the order of the names is the order of
    // the cycle. Starting at day, four steps must end on day again, which shows that the cycle
    // closes and that clock is part of it.
    TimeOfDayMode m = TimeOfDayMode::Day;
    for (const char* name : {"dusk", "night", "clock", "day"}) {
        m = nextTimeOfDayMode(m);
        EXPECT_EQ(timeOfDayModeName(m), name);
        EXPECT_EQ(parseTimeOfDayMode(name), m);
    }
    // Parsing is exact: a capital letter, a trailing space, an unknown word or empty text each
    // give no value rather than a near match.
    for (const char* bad : {"", "Day", "noon", "night "}) EXPECT_FALSE(parseTimeOfDayMode(bad)) << bad;
    for (TimeOfDay t : {TimeOfDay::Day, TimeOfDay::Dusk, TimeOfDay::Night})
        EXPECT_EQ(parseTimeOfDay(timeOfDayName(t)), t);
    // Clock is a mode but not a time of day, so this parser refuses a name that parseTimeOfDayMode
    // accepts.
    EXPECT_FALSE(parseTimeOfDay("clock"));
}

TEST(TimeOfDayChoice, TheStoredChoiceHoldsUnlessTheCommandLineNamesOne) {
    Runtime rt;
    auto& store = rt.addService(SettingsStore::inMemory(rt.log()));
    // No LaunchOptions service exists yet, so this call and the next two also show that the lookup
    // copes without one.
    EXPECT_EQ(roundTimeOfDay(rt), TimeOfDay::Day) << "nothing stored: day";
    storeTimeOfDayMode(store, TimeOfDayMode::Night);
    EXPECT_EQ(store.getString(kTimeOfDayKey), "night");
    EXPECT_EQ(roundTimeOfDay(rt), TimeOfDay::Night);
    auto& launch = rt.addService(std::make_unique<LaunchOptions>());
    // The reference points at the options held by the runtime, so a change here must show in the
    // next call; a result remembered from an earlier call would fail.
    launch.timeOfDay = "dusk";
    EXPECT_EQ(roundTimeOfDay(rt), TimeOfDay::Dusk);
    // Empty text names no time. Night comes back because the command line only covered the stored
    // choice and did not overwrite it.
    launch.timeOfDay = "";
    EXPECT_EQ(roundTimeOfDay(rt), TimeOfDay::Night);
    (void)store.setString(kTimeOfDayKey, "teatime");
    EXPECT_EQ(storedTimeOfDayMode(&store), TimeOfDayMode::Day) << "an unknown stored text counts as day";
}

// The garage's button shows the choice in effect, and a click replaces a time
// named on the command line for the rest of the run.
TEST(TimeOfDayButton, ShowsTheChoiceInEffectAndAClickTakesOverFromTheCommandLine) {
    // A click steps on from the choice shown, not from the stored one: with day stored and night
    // on the command line, it leads to clock, not to dusk. An unknown word on the command line is
    // passed over, so the last row shows the stored dusk.
    const struct {
        const char* stored;
        const char* commandLine;
        const char* shown;
        const char* afterClick;
        std::optional<TimeOfDay> roundAfterClick;  ///< none: by the clock
    } cases[] = {
        {"day", "", "TIME: DAY", "TIME: DUSK", TimeOfDay::Dusk},
        {"night", "", "TIME: NIGHT", "TIME: CLOCK", std::nullopt},
        {"day", "night", "TIME: NIGHT", "TIME: CLOCK", std::nullopt},
        {"night", "dusk", "TIME: DUSK", "TIME: NIGHT", TimeOfDay::Night},
        {"dusk", "day", "TIME: DAY", "TIME: DUSK", TimeOfDay::Dusk},
        {"dusk", "teatime", "TIME: DUSK", "TIME: NIGHT", TimeOfDay::Night},
    };
    for (const auto& c : cases) {
        // Each row gets its own runtime, so neither the stored choice nor a click from an earlier
        // row can leak into it.
        Runtime rt;
        auto& store = rt.addService(SettingsStore::inMemory(rt.log()));
        (void)store.setString(kTimeOfDayKey, c.stored);
        rt.addService(std::make_unique<LaunchOptions>()).timeOfDay = c.commandLine;
        GameObject& button = rt.createObject("Button_TimeOfDay");
        auto& caption = rt.createObject("Caption", &button).addComponent<Label>();
        auto& choice = button.addComponent<TimeOfDayButton>();
        // The first caption is read after one frame has run, whereas the click must change the
        // caption at once, with no further frame.
        rt.frame(1.0f / 60);
        EXPECT_EQ(caption.text(), c.shown) << c.stored << " / " << c.commandLine;
        choice.Clicked();
        EXPECT_EQ(caption.text(), c.afterClick) << c.stored << " / " << c.commandLine;
        EXPECT_EQ(store.getString(kTimeOfDayKey), timeOfDayModeName(choice.mode()));
        // The round must follow the click although the options still began with another time. In
        // the row with dusk stored and day on the command line, the click stores dusk again, so
        // only dropping the override turns the round from day to dusk. Clock rows are left out
        // because their result depends on the real hour.
        if (c.roundAfterClick) {
            EXPECT_EQ(roundTimeOfDay(rt), *c.roundAfterClick) << c.stored << " / " << c.commandLine;
        }
    }
}

TEST(TimeOfDayLook, NightIsDarkWithItsLightsOnAndDuskHasALowWarmSun) {
    const TimeOfDayLook day = timeOfDayLook(TimeOfDay::Day), dusk = timeOfDayLook(TimeOfDay::Dusk),
                        night = timeOfDayLook(TimeOfDay::Night);
    // A plain sum of the channels, not weighted for the eye; it serves only to compare one look
    // with another.
    auto brightness = [](const Color& c) { return c.r + c.g + c.b; };
    EXPECT_EQ(day.nightLights, 0);
    EXPECT_GT(dusk.nightLights, 0.3f);
    EXPECT_EQ(night.nightLights, 1);
    EXPECT_GT(brightness(day.ambientSky), 2 * brightness(night.ambientSky));
    EXPECT_GT(brightness(day.skyTop), 3 * brightness(night.skyTop));
    EXPECT_GT(day.sunIntensity, 3 * night.sunIntensity);
    EXPECT_LT(dusk.sunAngles.x, day.sunAngles.x / 2) << "the sun stands low at dusk";
    EXPECT_GT(dusk.sunColor.r, 1.5f * dusk.sunColor.b) << "and is orange";
    // The sky light is cool and the ground's warm by day.
    EXPECT_GT(day.ambientSky.b, day.ambientSky.r);
    EXPECT_GT(day.ambientGround.r, day.ambientGround.b);
}

}  // namespace
}  // namespace taxi
