#pragma once
#include <fribidi.h>

#include <string>
#include <vector>

namespace platform::sdl::text {

// ASCII, Persian and Arabic-Indic digits.
inline bool IsDigit(char32_t c) {
    return (c >= U'0' && c <= U'9') || (c >= 0x06F0 && c <= 0x06F9) || (c >= 0x0660 && c <= 0x0669);
}

// The bidi rules make the digits after a Farsi word Arabic numbers (W2) before
// a percent or a minus sign could join them (W4, W5): the sign would then
// stand on the number's left after a word and on its right before one, and a
// count-down's minute mark would swap its parts. Given the types of a
// paragraph, this makes the marks part of their number first: a minus or plus
// right before a digit (not between two), a percent, per-mille, prime or other
// terminator touching a number, and an apostrophe or double quote right after
// a digit that closes no quotation (the minute and second marks of a count-down).
void BindMarksToNumbers(const std::u32string& text, std::vector<FriBidiCharType>& types);

}  // namespace platform::sdl::text
