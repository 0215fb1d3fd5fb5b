/*
 * Feeds argument lists to ParseLaunchOptions and checks the options or the error text it returns.
 * One test covers accepted lines, the defaults, and flags that switch another mode on or off; the
 * other walks a table of refused lines. No game is started.
 */
#include <gtest/gtest.h>

#include "app/LaunchOptions.hpp"

namespace {

TEST(LaunchOptionsTest, ScreenAndOutputFlags) {
    auto parsed = ParseLaunchOptions({"--screenshot", "docs/screens/demo.png", "--demo", "--frames", "3", "--assets",
                                      "/tmp/a", "--seed", "9"});
    ASSERT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.options.screenshot, "docs/screens/demo.png");
    EXPECT_EQ(parsed.options.screen, "demo");
    EXPECT_EQ(parsed.options.frames, 3);
    EXPECT_EQ(parsed.options.assetDir, "/tmp/a");
    EXPECT_EQ(parsed.options.seed, 9u);
    EXPECT_FALSE(parsed.options.headless);  // the window is the default; main falls back without a display

    EXPECT_EQ(ParseLaunchOptions({"--screen", "demo"}).options.screen, "demo");
    EXPECT_TRUE(ParseLaunchOptions({"--headless"}).options.headless);
    EXPECT_TRUE(ParseLaunchOptions({}).options.screen.empty()) << "the game itself by default";
    // The time is kept as minutes after midnight: 18:00 gives 18 * 60 = 1080, and 0:05 gives 5,
    // with a one-digit hour accepted.
    EXPECT_EQ(ParseLaunchOptions({"--clock", "18:00"}).options.clockMinutes, 18 * 60);
    EXPECT_EQ(ParseLaunchOptions({"--clock", "0:05"}).options.clockMinutes, 5);
    // Having no value is kept apart from 0, which would be midnight.
    EXPECT_FALSE(ParseLaunchOptions({}).options.clockMinutes.has_value());
    auto botRun = ParseLaunchOptions({"--bot", "20", "--data-dir", "/tmp/d"});
    ASSERT_EQ(botRun.error, "");
    EXPECT_EQ(botRun.options.botLevels, 20);
    EXPECT_FALSE(botRun.options.window) << "a bot run is headless unless a window is asked for";
    EXPECT_TRUE(ParseLaunchOptions({"--bot", "1", "--window"}).options.window);
    // 0 stands for no bot run and cannot be asked for, since --bot 0 is refused below.
    EXPECT_EQ(ParseLaunchOptions({}).options.botLevels, 0);
    // --until-game turns headless on without a --headless flag.
    auto until = ParseLaunchOptions({"--until-game"}).options;
    EXPECT_TRUE(until.untilGame && until.headless);
}

TEST(LaunchOptionsTest, UnusableCommandLinesAreRefusedWithAReason) {
    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    // Each error is a fragment the message has to contain. 24:00 and 12:60 lie one past the last
    // valid hour and minute, 3x has text after its number, and --window-size shows that --window
    // is not matched as a prefix.
    const Case cases[] = {
        {{"--screenshot"}, "--screenshot needs a value"},
        {{"--screenshot", ""}, "--screenshot needs a path"},
        {{"--assets"}, "--assets needs a value"},
        {{"--screen", "shop"}, "unknown screen \"shop\""},
        {{"--frames", "0"}, "--frames needs a positive whole number"},
        {{"--clock", "24:00"}, "--clock needs a time of day as HH:MM"},
        {{"--clock", "1230"}, "--clock needs a time of day as HH:MM"},
        {{"--clock", "12:60"}, "--clock needs a time of day as HH:MM"},
        {{"--clock"}, "--clock needs a value"},
        {{"--window-size"}, "unknown option \"--window-size\""},
        {{"--bot"}, "--bot needs a value"},
        {{"--bot", "0"}, "--bot needs a positive number of levels"},
        {{"--bot", "3x"}, "--bot needs a positive number of levels"},
        {{"--bot", "3", "--scenario", "menu"}, "--bot plays the game itself"},
        {{"--bot", "3", "--screenshot", "a.png"}, "--bot plays the game itself"},
        {{"--window", "--headless"}, "--window and --headless ask for opposite things"},
        {{"--market", "googleplay"}, "--market is bazaar or myket"},
        {{"--market-faults"}, "--market-faults needs a value"},
    };
    for (const auto& c : cases) {
        std::string error = ParseLaunchOptions(c.args).error;
        // An accepted line fails here too, because an empty error contains none of the fragments.
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

}  // namespace
