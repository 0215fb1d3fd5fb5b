#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/TextShaper.hpp"
#include "engine/Utf8.hpp"
#include "platform/sdl/text/FriBidiTextShaper.hpp"
#include "tests/support/WorldFixture.hpp"
#include "ui/FarsiStringExtensions.hpp"

namespace {

using L = AlphabetLetters;

class FarsiStringExtensionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::TextShaper::Install(std::make_unique<platform::sdl::text::FriBidiTextShaper>());
    }
    void TearDown() override { engine::TextShaper::Install(nullptr); }
    testsupport::LogCapture log;
};

std::string U8(std::u32string_view text) { return engine::utf8::Encode(text); }

TEST_F(FarsiStringExtensionsTest, RightToLeftTextJoinsLettersIntoVisualOrderWithoutCarriageReturns) {
    struct Case {
        const char* text;
        std::u32string expected;
    };
    // Expected forms from the Unicode presentation-form tables, written left to right.
    const Case cases[] = {
        // س initial, لا final ligature, م isolated (the alef does not join forward).
        {"سلام\r", U"\u202D\uFEE1\uFEFC\uFEB3\u202C"},
        // Digits keep their own order left of the word: "12 " then ه final ل medial ح initial ر final م initial.
        {"مرحله 12", U"\u202D12 \uFEEA\uFEE0\uFEA3\uFEAE\uFEE3\u202C"},
        // A minus or percent sign stays on its side of the number, whatever stands before it.
        {"مرحله -12%", U"\u202D-12% \uFEEA\uFEE0\uFEA3\uFEAE\uFEE3\u202C"},
        {"-5", U"\u202D-5\u202C"},
        // Persian letters outside the basic Arabic set: پ initial, ی final; each line on its own.
        {"پی\r\nپی", U"\u202D\uFBFD\uFB58\u202C\n\u202D\uFBFD\uFB58\u202C"},
        {"", U""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FarsiStringExtensions::RightToLeftText(c.text), U8(c.expected));
    }
}

TEST_F(FarsiStringExtensionsTest, HasRightToLeftCountsLettersNotDigits) {
    auto& shaper = engine::TextShaper::Current();
    EXPECT_TRUE(shaper.HasRightToLeft("سلام"));
    EXPECT_TRUE(shaper.HasRightToLeft("Level ۳ مرحله"));
    EXPECT_TRUE(shaper.HasRightToLeft("עברית"));
    EXPECT_FALSE(shaper.HasRightToLeft("Hello 12"));
    EXPECT_FALSE(shaper.HasRightToLeft("۱۲۳"));
    EXPECT_FALSE(shaper.HasRightToLeft(""));
}

TEST_F(FarsiStringExtensionsTest, ChangeLetterToEnumFollowsTheAlphabetTable) {
    const std::pair<char32_t, L> table[] = {
        {U'\u0628', L::ب}, {U'\u067E', L::پ}, {U'\u062A', L::ت}, {U'\u062B', L::ث}, {U'\u062C', L::ج},
        {U'\u0686', L::چ}, {U'\u062D', L::ح}, {U'\u062E', L::خ}, {U'\u062F', L::د}, {U'\u0630', L::ذ},
        {U'\u0631', L::ر}, {U'\u0632', L::ز}, {U'\u0698', L::ژ}, {U'\u0633', L::س}, {U'\u0634', L::ش},
        {U'\u0635', L::ص}, {U'\u0636', L::ض}, {U'\u0637', L::ط}, {U'\u0638', L::ظ}, {U'\u0639', L::ع},
        {U'\u063A', L::غ}, {U'\u0641', L::ف}, {U'\u0642', L::ق}, {U'\u06A9', L::ک}, {U'\u06AF', L::گ},
        {U'\u0644', L::ل}, {U'\u0645', L::م}, {U'\u0646', L::ن}, {U'\u0648', L::و}, {U'\u0647', L::ه},
        {U'\u06CC', L::ی}, {U'\u064A', L::ی},
        // Everything else is the alef: the alef itself, alef with madda, Arabic kaf, space, digits.
        {U'\u0627', L::ا}, {U'\u0622', L::ا}, {U'\u0643', L::ا}, {U' ', L::ا}, {U'5', L::ا}, {U'\u06F5', L::ا},
    };
    for (const auto& [letter, expected] : table) {
        SCOPED_TRACE(static_cast<unsigned>(letter));
        EXPECT_EQ(FarsiStringExtensions::ChangeLetterToEnum(letter), expected);
    }
    EXPECT_EQ(static_cast<int>(L::ی), 31);
    EXPECT_EQ(static_cast<int>(L::none), 32);
}

TEST_F(FarsiStringExtensionsTest, ChangeWordToEnumMapsEveryCharacterInOrder) {
    EXPECT_EQ(FarsiStringExtensions::ChangeWordToEnum("ایران"), (std::vector<L>{L::ا, L::ی, L::ر, L::ا, L::ن}));
    EXPECT_EQ(FarsiStringExtensions::ChangeWordToEnum("آب ی"), (std::vector<L>{L::ا, L::ب, L::ا, L::ی}));
    EXPECT_TRUE(FarsiStringExtensions::ChangeWordToEnum("").empty());
    // A broken byte is one character that maps like any unknown one.
    EXPECT_EQ(FarsiStringExtensions::ChangeWordToEnum("ب\xFF"), (std::vector<L>{L::ب, L::ا}));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "invalid UTF-8"));
}

TEST_F(FarsiStringExtensionsTest, FixCharForDictonryOnlyFlattensTheMadda) {
    EXPECT_EQ(FarsiStringExtensions::FixCharForDictonry(U'\u0622'), U'\u0627');
    EXPECT_EQ(FarsiStringExtensions::FixCharForDictonry(U'\u06CC'), U'\u06CC');
    EXPECT_EQ(FarsiStringExtensions::FixCharForDictonry(U'\u0627'), U'\u0627');
    EXPECT_EQ(FarsiStringExtensions::FixCharForDictonry(U'a'), U'a');
}

TEST_F(FarsiStringExtensionsTest, FixFarsiStringCleansFarsiWordsAndEmptiesOthers) {
    const std::pair<const char*, const char*> cases[] = {
        {"Hello World", ""},
        {"12345", ""},
        {"", ""},
        {"  سلام دنیا  ", "سلامدنیا"},
        {"علي", "علی"},                        // Arabic yeh becomes the Farsi one
        {"می\u200Cخواهم", "میخواهم"},           // the zero-width non-joiner is dropped
        {"ب*.\\/@,;|x", "بx"},
        {"\tکتاب\n", "کتاب"},                 // other white space is trimmed at the ends only
        {"کتاب\tها", "کتاب\tها"},
    };
    for (const auto& [input, expected] : cases) {
        SCOPED_TRACE(input);
        EXPECT_EQ(FarsiStringExtensions::FixFarsiString(input), expected);
    }
}

TEST(FarsiStringExtensionsWithoutPlatformTest, FixFarsiStringWorksBeforeAShaperIsInstalled) {
    engine::TextShaper::Install(nullptr);
    EXPECT_EQ(FarsiStringExtensions::FixFarsiString(" كتابي "), "كتابی");
    EXPECT_EQ(FarsiStringExtensions::FixFarsiString("abc ۱۲"), "");
}

}  // namespace
