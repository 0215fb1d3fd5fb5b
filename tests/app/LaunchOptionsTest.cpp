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
}

TEST(LaunchOptionsTest, UnusableCommandLinesAreRefusedWithAReason) {
    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    const Case cases[] = {
        {{"--screenshot"}, "--screenshot needs a value"},
        {{"--screenshot", ""}, "--screenshot needs a path"},
        {{"--assets"}, "--assets needs a value"},
        {{"--screen", "shop"}, "unknown screen \"shop\""},
        {{"--frames", "0"}, "--frames needs a positive whole number"},
        {{"--window-size"}, "unknown option \"--window-size\""},
    };
    for (const auto& c : cases) {
        std::string error = ParseLaunchOptions(c.args).error;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

}  // namespace
