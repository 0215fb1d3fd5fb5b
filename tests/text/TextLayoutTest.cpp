#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "engine/Utf8.hpp"
#include "platform/sdl/text/FriBidiTextShaper.hpp"
#include "tests/support/WorldFixture.hpp"
#include "tests/text/TextTestSupport.hpp"

namespace texttest {
namespace {

using platform::sdl::text::Face;
using platform::sdl::text::FontPaths;
using platform::sdl::text::FontSet;
using platform::sdl::text::TextLayout;
using platform::sdl::text::TextLayouter;

std::u32string U32(std::string_view s) { return engine::utf8::Decode(s); }

struct OrderCase {
    const char* name;
    const char* text;
    bool rightToLeft;
    bool persianDigits;
    std::vector<RunView> expected;  // left to right on screen
};

class TextOrderTest : public LayoutTest {};

TEST_F(TextOrderTest, LinesComeOutInKnownVisualOrder) {
    const OrderCase cases[] = {
        {"pure Farsi", "آیا مایل به خروج از بازی هستید؟", true, true,
         {{"آیا مایل به خروج از بازی هستید؟", true}}},
        {"Farsi with digits", "مرحله ۱۲ تمام شد", true, true,
         {{" تمام شد", true}, {"۱۲", false}, {"مرحله ", true}}},
        {"ASCII digits shown Persian", "مرحله 12 تمام شد", true, true,
         {{" تمام شد", true}, {"۱۲", false}, {"مرحله ", true}}},
        {"a version number stays one left-to-right run", "نسخه 1.0.2 آماده است", true, false,
         {{" آماده است", true}, {"1.0.2", false}, {"نسخه ", true}}},
        {"with Latin", "بازی Doranik عالی است", true, true,
         {{" عالی است", true}, {"Doranik", false}, {"بازی ", true}}},
        {"brackets and guillemets", "سطح 12 از بستهٔ «Farm» (۳ از ۵) تمام شد!", true, true,
         {{") تمام شد!", true},
          {"۵", false},
          {" از ", true},
          {"۳", false},
          {"» (", true},
          {"Farm", false},
          {" از بستهٔ «", true},
          {"۱۲", false},
          {"سطح ", true}}},
        // The pair takes the direction of what it holds and precedes: without
        // bracket pairing the closing one would join the Latin run.
        {"bracket pair in a left-to-right paragraph", "ب(ج)Farm", false, true, {{"ب(ج)", true}, {"Farm", false}}},
        {"Farsi inside an English paragraph", "Level 3 of «مزرعه»", false, false,
         {{"Level 3 of «", false}, {"مزرعه", true}, {"»", false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto style = Style();
        style.rightToLeft = c.rightToLeft;
        style.persianDigits = c.persianDigits;
        TextLayout layout = layouter().Layout(c.text, style, 0);
        ASSERT_EQ(layout.lines.size(), 1u);
        EXPECT_EQ(VisualRuns(layout.lines[0]), c.expected);
        // Runs tile the line from left to right with measured widths.
        int x = 0;
        for (const auto& run : layout.lines[0].runs) {
            EXPECT_EQ(run.x, x);
            EXPECT_GT(run.width, 0) << run.utf8;
            x += run.width;
        }
        EXPECT_EQ(layout.lines[0].width, x);
        EXPECT_EQ(layout.width, x);
    }
}

TEST_F(TextOrderTest, DigitsReadLeftToRightInsideARightToLeftLine) {
    TextLayout layout = layouter().Layout("امتیاز 2048", Style(), 0);
    ASSERT_EQ(layout.lines.size(), 1u);
    std::u32string screen = VisualOrder(layout.lines[0]);
    // The number is leftmost (the line's end), its digits in reading order.
    EXPECT_EQ(screen.substr(0, 4), U32("۲۰۴۸"));
    EXPECT_EQ(screen.substr(screen.size() - 1), U32("ا"));
}

TEST_F(TextOrderTest, WrappingBreaksInLogicalOrderAndKeepsEveryWord) {
    const std::string text = "سطح 12 از بستهٔ «Farm» (۳ از ۵) تمام شد!";
    TextLayout whole = layouter().Layout(text, Style(), 0);
    const int limit = whole.width / 2;
    TextLayout wrapped = layouter().Layout(text, Style(), limit);
    ASSERT_GE(wrapped.lines.size(), 2u);
    // First logical words on the first line, lines contiguous in logical order.
    EXPECT_EQ(wrapped.lines.front().begin, 0u);
    EXPECT_EQ(wrapped.text.substr(0, 3), U32("سطح"));
    std::u32string rejoined;
    for (std::size_t i = 0; i < wrapped.lines.size(); ++i) {
        const auto& line = wrapped.lines[i];
        SCOPED_TRACE(i);
        EXPECT_LE(line.width, limit);
        if (i > 0) {
            EXPECT_GT(line.begin, wrapped.lines[i - 1].end);
            rejoined += U' ';
        }
        rejoined += wrapped.text.substr(line.begin, line.end - line.begin);
        EXPECT_EQ(line.y, static_cast<int>(i) * wrapped.lineAdvance);
    }
    EXPECT_EQ(rejoined, whole.text);
    // The first line is reordered on its own: its first word sits rightmost.
    auto firstLine = VisualRuns(wrapped.lines.front());
    ASSERT_FALSE(firstLine.empty());
    EXPECT_EQ(firstLine.back(), (RunView{"سطح ", true}));
    EXPECT_EQ(wrapped.height, static_cast<int>(wrapped.lines.size() - 1) * wrapped.lineAdvance + wrapped.lineHeight);
}

TEST_F(TextOrderTest, NewlinesAlwaysBreakAndWrapOffKeepsLongLines) {
    auto style = Style();
    style.wrap = false;
    TextLayout layout = layouter().Layout("خط اول که بسیار بلند است\r\nخط دوم", style, 50);
    ASSERT_EQ(layout.lines.size(), 2u);
    EXPECT_GT(layout.lines[0].width, 50);
    EXPECT_EQ(VisualRuns(layout.lines[1]), (std::vector<RunView>{{"خط دوم", true}}));
    // An empty line between two keeps its place.
    EXPECT_EQ(layouter().Layout("الف\n\nب", style, 0).lines.size(), 3u);
}

TEST_F(TextOrderTest, AWordWiderThanTheBoxIsCutBetweenClusters) {
    const std::string word = "Doranikkkkkkkkkkkkkkkkkkkk";
    TextLayout layout = layouter().Layout(word, Style(), 120);
    ASSERT_GE(layout.lines.size(), 3u);
    std::u32string rejoined;
    for (const auto& line : layout.lines) {
        EXPECT_LE(line.width, 120);
        rejoined += layout.text.substr(line.begin, line.end - line.begin);
    }
    EXPECT_EQ(rejoined, U32(word));
}

TEST_F(TextOrderTest, LinesAreAlignedInsideTheWidestLine) {
    const std::string text = "یک خط بلندتر از خط بعدی\nکوتاه";
    for (auto alignment :
         {engine::TextAlignment::Left, engine::TextAlignment::Center, engine::TextAlignment::Right}) {
        auto style = Style();
        style.alignment = alignment;
        TextLayout layout = layouter().Layout(text, style, 0);
        ASSERT_EQ(layout.lines.size(), 2u);
        const auto& wide = layout.lines[0];
        const auto& narrow = layout.lines[1];
        ASSERT_GT(wide.width, narrow.width);
        EXPECT_EQ(wide.x, 0);
        int expected = alignment == engine::TextAlignment::Left     ? 0
                       : alignment == engine::TextAlignment::Center ? (wide.width - narrow.width) / 2
                                                                    : wide.width - narrow.width;
        EXPECT_EQ(narrow.x, expected);
    }
}

TEST_F(TextOrderTest, LineSpacingScalesTheAdvanceBetweenLines) {
    auto style = Style();
    TextLayout single = layouter().Layout("الف\nب\nپ", style, 0);
    style.lineSpacing = 2.0f;
    TextLayout twice = layouter().Layout("الف\nب\nپ", style, 0);
    EXPECT_NEAR(twice.lineAdvance, 2 * single.lineAdvance, 1);
    EXPECT_EQ(twice.lines[2].y, 2 * twice.lineAdvance);
    EXPECT_GT(twice.height, single.height);
    style.lineSpacing = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(layouter().Layout("الف\nب", style, 0).lineAdvance, single.lineAdvance);
}

TEST_F(TextOrderTest, NormalizeShowsPersianDigitsAndDropsControls) {
    testsupport::LogCapture log;
    const struct {
        std::string text;
        bool persianDigits;
        std::u32string expected;
    } cases[] = {
        {"0123456789", true, U"۰۱۲۳۴۵۶۷۸۹"},
        {"0123456789", false, U"0123456789"},
        {"سطح ۳ و 3", true, U"سطح ۳ و ۳"},
        {"a\r\nb\tc\x01", true, U"a\nb c"},
        {"ب\xC3(", true, U"ب\uFFFD("},
        // Arabic yeh and kaf read as the Persian letters.
        {"\u0643\u064A\u0643 \u064A", false, U"\u06A9\u06CC\u06A9 \u06CC"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TextLayouter::Normalize(c.text, c.persianDigits), c.expected);
    }
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "invalid UTF-8"));
}

TEST_F(TextOrderTest, BadInputGivesASafeLayout) {
    testsupport::LogCapture log;
    TextLayout empty = layouter().Layout("", Style(), 300);
    EXPECT_TRUE(empty.lines.empty());
    EXPECT_EQ(empty.width, 0);
    EXPECT_EQ(empty.height, 0);

    std::string huge;
    for (int i = 0; i < 3000; ++i) huge += "کلمه ";
    TextLayout cut = layouter().Layout(huge, Style(20), 400);
    EXPECT_EQ(cut.text.size(), TextLayouter::kMaxCodePoints);
    EXPECT_GT(cut.lines.size(), 10u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "drawing the first"));

    TextLayout badSize = layouter().Layout("سلام", Style(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(badSize.pixelSize, 16);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "font size"));
}

// ./check installs the Debian fonts before it runs the suite and says so
// here: a missing one is a failure then, not a skip.
bool SystemFontsRequired() {
    const char* required = std::getenv("DORANIK_REQUIRE_SYSTEM_FONTS");
    return required && std::string_view(required) == "1";
}

#define NEED_SYSTEM_FACE(present, name)                                                   \
    if (!(present)) {                                                                     \
        if (SystemFontsRequired()) FAIL() << (name) << " missing after tools/install-deps"; \
        GTEST_SKIP() << (name) << " missing: run tools/install-deps";                     \
    }

class FallbackTest : public LayoutTest {
protected:
    void SetUp() override {
        // Committed with the sources: never a reason to skip.
        ASSERT_TRUE(fonts().Has(Face::Main)) << "Vazirmatn missing from " << FontPaths::DefaultMainDir();
        for (Face face : {Face::Arabic, Face::DejaVu, Face::Emoji}) NEED_SYSTEM_FACE(fonts().Has(face), FaceName(face));
    }
};

TEST_F(FallbackTest, EachClusterGoesToTheFirstFaceThatHasIt) {
    const std::pair<std::u32string, Face> cases[] = {
        {U"ب", Face::Main},
        {U"A", Face::Main},
        {U"\u0647\u0654", Face::Main},        // heh with hamza above: one cluster
        {U"\u08A0", Face::Arabic},            // beh with small v below: only in Noto Sans Arabic UI
        {U"\u2200", Face::DejaVu},            // for all
        {U"\u2605", Face::DejaVu},            // black star, text presentation
        {U"\U0001F600", Face::Emoji},
        {U"\U0001F44D\U0001F3FD", Face::Emoji},  // thumbs up with a skin tone
        {U"1\uFE0F\u20E3", Face::Emoji},         // keycap one
        {U"\u2764\uFE0F", Face::Emoji},          // heart asked as emoji
    };
    for (const auto& [cluster, face] : cases) {
        SCOPED_TRACE(engine::utf8::Encode(cluster));
        EXPECT_EQ(layouter().FaceForCluster(cluster), face);
    }
}

TEST_F(FallbackTest, RunsSplitWhereTheFaceChangesAndEmojiAreScaled) {
    TextLayout layout = layouter().Layout("سلام 😀 ∀", Style(40), 0);
    ASSERT_EQ(layout.lines.size(), 1u);
    std::vector<std::pair<std::string, Face>> faces;
    for (const auto& run : layout.lines[0].runs) faces.emplace_back(run.utf8, run.face);
    EXPECT_EQ(faces, (std::vector<std::pair<std::string, Face>>{
                         {"∀", Face::DejaVu}, {" ", Face::Main}, {"😀", Face::Emoji}, {"سلام ", Face::Main}}));
    // (run texts are in logical order; the trailing space sits on the line's left end)
    // One emoji about as wide as the em, not the strike's 136 pixels.
    const auto& emoji = layout.lines[0].runs[2];
    EXPECT_GT(emoji.width, 30);
    EXPECT_LT(emoji.width, 70);
    EXPECT_LT(emoji.scale, 0.5f);
}

// A main font that is missing, empty or not a font at all: the fallbacks
// measure and draw every text alike, none comes out blank.
TEST(FallbackWithoutMainFaceTest, NotoDrawsTheLettersAndDejaVuTheLatin) {
    FontPaths system = FontPaths::Discover();
    NEED_SYSTEM_FACE(!system.regular[1].empty() && !system.regular[2].empty(), "Noto Sans Arabic UI or DejaVu Sans");
    const auto dir = std::filesystem::temp_directory_path() / ("doranik-fonts-" + std::to_string(::getpid()));
    struct Case {
        const char* name;
        std::string bytes;  // of both Vazirmatn files; none: the folder is missing
        const char* logged;
    } cases[] = {
        {"missing", {}, "Vazirmatn not found"},
        {"zero bytes", std::string(), "cannot open"},
        {"garbage", std::string(4096, '\x5a'), "cannot open"},
        {"a cut-off font header", std::string("\x00\x01\x00\x00\x00\x0f\x00\x80", 8), "cannot open"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(dir);
        if (std::string_view(c.name) != "missing") {
            std::filesystem::create_directories(dir);
            for (const char* file : {"Vazirmatn-Regular.ttf", "Vazirmatn-Bold.ttf"}) {
                std::ofstream(dir / file, std::ios::binary) << c.bytes;
            }
        }
        testsupport::LogCapture log;
        FontSet fonts(FontPaths::Discover(dir));
        EXPECT_TRUE(log.Contains(c.logged)) << "nothing said about the main face";
        EXPECT_FALSE(fonts.Has(Face::Main));
        EXPECT_EQ(fonts.MetricsFace(), Face::Arabic);
        TextLayouter layouter(fonts);
        engine::TextStyle style;
        TextLayout layout = layouter.Layout("بسته (Farm) ۳", style, 0);
        ASSERT_EQ(layout.lines.size(), 1u);
        EXPECT_GT(layout.width, 50);
        EXPECT_GT(layout.height, 10);
        std::vector<std::pair<std::string, Face>> faces;
        for (const auto& run : layout.lines[0].runs) faces.emplace_back(run.utf8, run.face);
        // Noto's Arabic face has neither Latin letters nor brackets.
        EXPECT_EQ(faces, (std::vector<std::pair<std::string, Face>>{{"۳", Face::Arabic},
                                                                    {") ", Face::DejaVu},
                                                                    {"Farm", Face::DejaVu},
                                                                    {"(", Face::DejaVu},
                                                                    {"بسته ", Face::Arabic}}));
        for (bool bold : {false, true}) EXPECT_NE(fonts.Get(Face::Arabic, 30, bold), nullptr);
    }
    std::filesystem::remove_all(dir);
}

TEST_F(TextOrderTest, TextMadeVisualByTheShaperIsNotReorderedAgain) {
    platform::sdl::text::FriBidiTextShaper shaper;
    std::string visual = shaper.ToVisual("مرحله 12 تمام شد");
    TextLayout layout = layouter().Layout(visual, Style(), 0);
    ASSERT_EQ(layout.lines.size(), 1u);
    std::u32string screen = VisualOrder(layout.lines[0]);
    std::erase_if(screen, [](char32_t c) { return c == 0x202D || c == 0x202C; });
    std::u32string expected = U32(visual);
    std::erase_if(expected, [](char32_t c) { return c == 0x202D || c == 0x202C; });
    // Digits as Persian on screen, everything else exactly in the order given.
    std::replace(expected.begin(), expected.end(), U'1', U'۱');
    std::replace(expected.begin(), expected.end(), U'2', U'۲');
    EXPECT_EQ(screen, expected);
    // And it takes about the room the logical text would.
    TextLayout logical = layouter().Layout("مرحله 12 تمام شد", Style(), 0);
    EXPECT_NEAR(layout.width, logical.width, logical.width * 0.15);
}

}  // namespace
}  // namespace texttest
