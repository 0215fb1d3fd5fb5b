/*
 * Rewrites bidi types in three passes whose order matters: quotes after digits become terminators,
 * runs of terminators touching a number become numbers, and a sign before a number, including one
 * widened by the second pass, joins it.
 */
#include "platform/sdl/text/NumberMarks.hpp"

namespace platform::sdl::text {
namespace {

bool IsNumberType(FriBidiCharType t) { return t == FRIBIDI_TYPE_EN || t == FRIBIDI_TYPE_AN; }

}  // namespace

void BindMarksToNumbers(const std::u32string& text, std::vector<FriBidiCharType>& types) {
    const std::size_t n = text.size();
    std::vector<bool> number(n);
    for (std::size_t i = 0; i < n; ++i) number[i] = IsNumberType(types[i]);
    int quotes[2] = {0, 0};  // of ' and " that were quotation marks
    for (std::size_t i = 0; i < n; ++i) {
        if (text[i] != U'\'' && text[i] != U'"') continue;
        int& count = quotes[text[i] == U'"' ? 1 : 0];
        // In 5'30" both marks follow a digit with no quotation open, so both become terminators.
        // In "5" the opening quote has raised the count to 1, so the closing one stays a quotation
        // mark.
        if (i > 0 && IsDigit(text[i - 1]) && count % 2 == 0) types[i] = FRIBIDI_TYPE_ET;
        else ++count;
    }
    for (std::size_t i = 0; i < n;) {
        if (types[i] != FRIBIDI_TYPE_ET) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < n && types[j] == FRIBIDI_TYPE_ET) ++j;
        if ((i > 0 && number[i - 1]) || (j < n && number[j])) {
            for (std::size_t k = i; k < j; ++k) {
                types[k] = FRIBIDI_TYPE_EN;
                number[k] = true;
            }
        }
        i = j;
    }
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const bool sign = text[i] == U'-' || text[i] == U'+' || text[i] == 0x2212;
        if (sign && number[i + 1] && !(i > 0 && number[i - 1])) types[i] = FRIBIDI_TYPE_EN;
    }
}

}  // namespace platform::sdl::text
