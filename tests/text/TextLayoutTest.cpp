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

// A sign, a percent, a minute or second mark and a decimal mark belong to
// their number wherever it stands in a right-to-left line: the same text
// reads the same after a Farsi word, before one, or alone in its box.
TEST_F(TextOrderTest, SignsAndMarksStayWithTheirNumber) {
    const struct {
        const char* text;
        const char* number;  // as it must read left to right, somewhere on the line
    } cases[] = {
        {"-3", "-۳"},
        {"امتیاز -20", "-۲۰"},
        {"-20 امتیاز", "-۲۰"},
        {"-20%", "-۲۰%"},
        {"تخفیف ۵۰%", "۵۰%"},
        {"۵۰% تخفیف", "۵۰%"},
        {"تخفیف 20٪", "۲۰٪"},
        {"-20٪ تخفیف", "-۲۰٪"},
        {"تخفیف ٪20", "٪۲۰"},
        {"زمان ۲۵٫۵ ثانیه", "۲۵٫۵"},
        // The count-down with minute and second marks keeps its parts in order.
        {"05':07\"", "۰۵':۰۷\""},
        {"2:05':09\"", "۲:۰۵':۰۹\""},
        {"زمان 05':07\"", "۰۵':۰۷\""},
        {"05':07\" مانده", "۰۵':۰۷\""},
        // A quotation around a number is not a second mark: both marks stay outside it.
        {"عدد \"5\" را بزن", "\"۵\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TextLayout layout = layouter().Layout(c.text, Style(), 0);
        ASSERT_EQ(layout.lines.size(), 1u);
        std::u32string screen = VisualOrder(layout.lines[0]);
        EXPECT_NE(screen.find(U32(c.number)), std::u32string::npos) << engine::utf8::Encode(screen);
    }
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

// Every width a box can have, for texts of the game: each line, measured as it
// is drawn, fits its box (a line of one cluster wider than the box is the one
// thing that cannot).
TEST_F(TextOrderTest, NoLineIsWiderThanItsBox) {
    const char* const texts[] = {
        "با دیدن یک ویدیو، سه کاشی آخر به صفحه برمی‌گردند و بازی ادامه پیدا می‌کند",
        "سطح 12 از بستهٔ «Farm» (۳ از ۵) تمام شد! آفرین، ادامه بدهید!",
        "شما به آخرین مرحله بازی رسیده اید تا آپدیت بعدی بازی صبور باشد!!!",
        "Tap the bright tiles, three of a kind leave the deck, keep going",
    };
    int checked = 0;
    for (const char* text : texts) {
        for (float size : {30.0f, 44.0f, 57.0f}) {
            const int whole = layouter().Layout(text, Style(size), 0).width;
            for (int limit = whole / 6; limit <= whole + 2; limit += 3) {
                TextLayout layout = layouter().Layout(text, Style(size), limit);
                for (const auto& line : layout.lines) {
                    int drawn = 0;
                    for (const auto& run : line.runs) drawn += run.width;
                    EXPECT_EQ(drawn, line.width);
                    const bool oneCluster = line.end - line.begin <= 2;
                    if (!oneCluster) {
                        EXPECT_LE(line.width, limit) << text << " at " << size << " px, "
                                                     << engine::utf8::Encode(
                                                            layout.text.substr(line.begin, line.end - line.begin));
                    }
                    ++checked;
                }
                if (HasFailure()) return;
            }
        }
    }
    EXPECT_GT(checked, 1000);
}

// A word wider than its box is cut where it already parts, after a
// zero-width non-joiner, before anywhere else; and never inside a cluster.
TEST_F(TextOrderTest, ALongWordIsCutAfterAZeroWidthNonJoiner) {
    const std::string word = "سفارشی‌سازی‌های‌پیشرفته";
    TextLayout whole = layouter().Layout(word, Style(), 0);
    ASSERT_EQ(whole.lines.size(), 1u);
    const std::u32string text = whole.text;
    // Room for the first two parts together, but not for the word.
    const std::size_t second = text.find(U'\u200C', text.find(U'\u200C') + 1) + 1;
    const int twoParts = layouter().Layout(engine::utf8::Encode(text.substr(0, second)), Style(), 0).width;
    TextLayout cut = layouter().Layout(word, Style(), twoParts + 20);
    ASSERT_GE(cut.lines.size(), 2u);
    std::u32string rejoined;
    for (const auto& line : cut.lines) {
        EXPECT_LE(line.width, twoParts + 20);
        rejoined += cut.text.substr(line.begin, line.end - line.begin);
        if (&line != &cut.lines.back()) {
            EXPECT_EQ(cut.text[line.end - 1], U'\u200C') << "cut inside a part, at " << line.end;
        }
        EXPECT_NE(cut.text[line.begin], U'\u200C') << "a line starts with the non-joiner";
    }
    EXPECT_EQ(cut.lines.front().end, second);
    EXPECT_EQ(rejoined, text);

    // A code of groups parts after its hyphens.
    const std::string code = "Q4AY-Q4AY-Q4AY-Q4AY-Q4AY-Q4AY";
    auto latin = Style();
    latin.rightToLeft = false;
    const int twoGroups = layouter().Layout("Q4AY-Q4AY-", latin, 0).width;
    // Room for two groups and half of the next one.
    TextLayout groups = layouter().Layout(code, latin, twoGroups + layouter().Layout("Q4", latin, 0).width);
    ASSERT_EQ(groups.lines.size(), 3u);
    for (std::size_t i = 0; i + 1 < groups.lines.size(); ++i) {
        EXPECT_EQ(groups.text[groups.lines[i].end - 1], U'-') << "line " << i;
        EXPECT_EQ(groups.lines[i].end - groups.lines[i].begin, 10u) << "line " << i;
    }

    // Without a non-joiner, the cut falls between clusters: a letter keeps its marks.
    const std::string marked = "مُحَمَّدٌمُحَمَّدٌمُحَمَّدٌمُحَمَّدٌ";
    TextLayout byClusters = layouter().Layout(marked, Style(), 90);
    ASSERT_GE(byClusters.lines.size(), 2u);
    for (const auto& line : byClusters.lines) {
        EXPECT_NE(line.begin < byClusters.text.size() ? byClusters.text[line.begin] : U' ', U'\u064F');
        for (char32_t mark : {U'\u064E', U'\u064F', U'\u0651', U'\u064C'}) {
            EXPECT_NE(byClusters.text[line.begin], mark) << "a line starts with a mark, at " << line.begin;
        }
    }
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
        // Arabic-Indic digits are shown in their Persian forms too.
        {"\u0660\u0661\u0662\u0663\u0664\u0665\u0666\u0667\u0668\u0669", true, U"۰۱۲۳۴۵۶۷۸۹"},
        {"\u0665\u0660", false, U"\u0665\u0660"},
        // One point between digits is a decimal mark; a version's points are not.
        {"12.5 و 0.25 و ٣.٥", true, U"۱۲٫۵ و ۰٫۲۵ و ۳٫۵"},
        {"1.0.2 و 1,500.5", true, U"۱.۰.۲ و ۱,۵۰۰٫۵"},
        {"تمام شد. 12.", true, U"تمام شد. ۱۲."},
        {"12.5", false, U"12.5"},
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
