#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "ui/AlphabetLetters.hpp"

// Farsi text helpers of the screens. Letters are Unicode code points; strings are UTF-8.
class FarsiStringExtensions {
public:
    // The text in visual order with joined letters (through the platform's
    // shaper) and without carriage returns.
    static std::string RightToLeftText(std::string_view text);
    static AlphabetLetters ChangeLetterToEnum(char32_t letter);
    // One entry per character, in order (a space gives ا).
    static std::vector<AlphabetLetters> ChangeWordToEnum(std::string_view word);
    // The alef with madda becomes the plain alef, for dictionary look-ups.
    static char32_t FixCharForDictonry(char32_t letter);
    // A Farsi word cleaned for look-up: Arabic yeh as Farsi yeh, separators
    // dropped, trimmed. Empty for a text without right-to-left letters.
    // Builds its result in a shared scratch string: main thread only.
    static std::string FixFarsiString(std::string_view str);

private:
    static inline std::string mNewString;
};
