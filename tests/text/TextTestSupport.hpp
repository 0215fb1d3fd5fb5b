#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/TextStyle.hpp"
#include "platform/sdl/text/Fonts.hpp"
#include "platform/sdl/text/TextLayout.hpp"

namespace texttest {

// One font set for the whole suite: opening faces is the slow part.
class LayoutTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    static platform::sdl::text::FontSet& fonts() { return *sFonts; }
    static platform::sdl::text::TextLayouter& layouter() { return *sLayouter; }

    static engine::TextStyle Style(float size = 40.0f) {
        engine::TextStyle style;
        style.fontSize = size;
        return style;
    }

private:
    static inline std::unique_ptr<platform::sdl::text::FontSet> sFonts;
    static inline std::unique_ptr<platform::sdl::text::TextLayouter> sLayouter;
};

struct RunView {
    std::string text;
    bool rightToLeft;
    friend bool operator==(const RunView&, const RunView&) = default;
};
std::ostream& operator<<(std::ostream& out, const RunView& run);

// The runs of a line left to right, merged across font changes.
std::vector<RunView> VisualRuns(const platform::sdl::text::LayoutLine& line);
// Every character of the line in the order it lands on screen, left to right.
std::u32string VisualOrder(const platform::sdl::text::LayoutLine& line);

}  // namespace texttest
