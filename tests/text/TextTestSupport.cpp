/*
 * Builds one font set and layouter for the whole suite, and flattens laid-out lines into runs or
 * screen-order text that tests can compare.
 */
#include "tests/text/TextTestSupport.hpp"

#include <algorithm>
#include <ostream>

#include "engine/Utf8.hpp"

namespace texttest {

using namespace platform::sdl::text;

void LayoutTest::SetUpTestSuite() {
    sFonts = std::make_unique<FontSet>(FontPaths::Discover());
    sLayouter = std::make_unique<TextLayouter>(*sFonts);
}

void LayoutTest::TearDownTestSuite() {
    // Reverse of setup: the layouter was built from the font set, so it goes first.
    sLayouter.reset();
    sFonts.reset();
}

std::ostream& operator<<(std::ostream& out, const RunView& run) {
    return out << '[' << (run.rightToLeft ? "rtl " : "ltr ") << '"' << run.text << "\"]";
}

std::vector<RunView> VisualRuns(const LayoutLine& line) {
    std::vector<RunView> runs;
    for (const auto& run : line.runs) {
        if (!runs.empty() && runs.back().rightToLeft == run.rightToLeft() && !run.rightToLeft()) {
            runs.back().text += run.utf8;
        } else if (!runs.empty() && runs.back().rightToLeft && run.rightToLeft()) {
            // Runs arrive left to right on screen, so a right-to-left neighbour further right
            // reads earlier: "B" then "A" merge to "AB".
            runs.back().text = run.utf8 + runs.back().text;
        } else {
            runs.push_back({run.utf8, run.rightToLeft()});
        }
    }
    return runs;
}

std::u32string VisualOrder(const LayoutLine& line) {
    std::u32string out;
    for (const auto& run : line.runs) {
        std::u32string piece = run.text;
        // Reverses code points, not clusters, so a combining mark lands before its base letter.
        if (run.rightToLeft()) std::reverse(piece.begin(), piece.end());
        out += piece;
    }
    return out;
}

}  // namespace texttest
