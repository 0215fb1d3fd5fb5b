/*
 * Turns UTF-8 Farsi text into what the screens draw and what word look-ups compare. Drawing goes
 * through the platform's shaper, while the look-up helpers work on decoded code points, so a
 * letter is handled whole however many bytes it takes. Invalid bytes are logged and replaced, and
 * the work goes on. FixFarsiString builds its result in a static string that its calls share.
 */
#include "ui/FarsiStringExtensions.hpp"

#include <algorithm>

#include "engine/Log.hpp"
#include "engine/TextShaper.hpp"
#include "engine/Utf8.hpp"

namespace {

std::u32string DecodeLogged(std::string_view text, std::string_view where) {
    bool valid = true;
    std::u32string decoded = engine::utf8::Decode(text, &valid);
    if (!valid) engine::Log::Warning(std::string(where) + ": invalid UTF-8, bad bytes read as U+FFFD");
    return decoded;
}

}  // namespace

// Filtering byte by byte is sound in UTF-8, as the byte of '\r' never occurs inside a longer
// character.
std::string FarsiStringExtensions::RightToLeftText(std::string_view text) {
    std::string withoutReturns;
    withoutReturns.reserve(text.size());
    for (char c : text) {
        if (c != '\r') withoutReturns.push_back(c);
    }
    std::string visual = engine::TextShaper::Current().ToVisual(withoutReturns);
    // Filtered again after shaping, so the result has no carriage return whatever ToVisual gives
    // back.
    visual.erase(std::remove(visual.begin(), visual.end(), '\r'), visual.end());
    return visual;
}

// Total over its input: a space, a Latin letter or the alef with madda falls to the default and
// gives ا, so callers cannot tell an unknown character from a real alef.
AlphabetLetters FarsiStringExtensions::ChangeLetterToEnum(char32_t letter) {
    switch (letter) {
        case U'\u0628': return AlphabetLetters::ب;
        case U'\u067E': return AlphabetLetters::پ;
        case U'\u062A': return AlphabetLetters::ت;
        case U'\u062B': return AlphabetLetters::ث;
        case U'\u062C': return AlphabetLetters::ج;
        case U'\u0686': return AlphabetLetters::چ;
        case U'\u062D': return AlphabetLetters::ح;
        case U'\u062E': return AlphabetLetters::خ;
        case U'\u062F': return AlphabetLetters::د;
        case U'\u0630': return AlphabetLetters::ذ;
        case U'\u0631': return AlphabetLetters::ر;
        case U'\u0632': return AlphabetLetters::ز;
        case U'\u0698': return AlphabetLetters::ژ;
        case U'\u0633': return AlphabetLetters::س;
        case U'\u0634': return AlphabetLetters::ش;
        case U'\u0635': return AlphabetLetters::ص;
        case U'\u0636': return AlphabetLetters::ض;
        case U'\u0637': return AlphabetLetters::ط;
        case U'\u0638': return AlphabetLetters::ظ;
        case U'\u0639': return AlphabetLetters::ع;
        case U'\u063A': return AlphabetLetters::غ;
        case U'\u0641': return AlphabetLetters::ف;
        case U'\u0642': return AlphabetLetters::ق;
        case U'\u06A9': return AlphabetLetters::ک;
        case U'\u06AF': return AlphabetLetters::گ;
        case U'\u0644': return AlphabetLetters::ل;
        case U'\u0645': return AlphabetLetters::م;
        case U'\u0646': return AlphabetLetters::ن;
        case U'\u0648': return AlphabetLetters::و;
        case U'\u0647': return AlphabetLetters::ه;
        // Farsi yeh and Arabic yeh look alike in words but differ in code; both give the same
        // letter.
        case U'\u06CC':
        case U'\u064A': return AlphabetLetters::ی;
        default: return AlphabetLetters::ا;
    }
}

std::vector<AlphabetLetters> FarsiStringExtensions::ChangeWordToEnum(std::string_view word) {
    std::vector<AlphabetLetters> letters;
    for (char32_t c : DecodeLogged(word, "ChangeWordToEnum")) letters.push_back(ChangeLetterToEnum(c));
    return letters;
}

char32_t FarsiStringExtensions::FixCharForDictonry(char32_t letter) {
    return letter == U'\u0622' ? U'\u0627' : letter;
}

std::string FarsiStringExtensions::FixFarsiString(std::string_view str) {
    // The string keeps the last call's text, so it is emptied first; a text without right-to-left
    // letters then stays empty to the end.
    mNewString.clear();
    if (engine::TextShaper::Current().HasRightToLeft(str)) {
        for (char32_t c : DecodeLogged(str, "FixFarsiString")) {
            switch (c) {
                case U' ': case U'*': case U'.': case U'\\': case U'/': case U'@':
                case U',': case U';': case U'|': case U'\u200C':
                    break;
                // With this and the dropped separators, "سيب." typed with an Arabic yeh becomes
                // "سیب" with the Farsi one.
                case U'\u064A':
                    engine::utf8::Append(mNewString, U'\u06CC');
                    break;
                default:
                    engine::utf8::Append(mNewString, c);
            }
        }
    }
    std::u32string scratch = engine::utf8::Decode(mNewString);
    auto first = std::find_if_not(scratch.begin(), scratch.end(), engine::utf8::IsWhiteSpace);
    auto last = std::find_if_not(scratch.rbegin(), scratch.rend(), engine::utf8::IsWhiteSpace).base();
    // When nothing but white space is left, first is the end and last the beginning; the test
    // keeps that reversed range from being copied.
    mNewString = first < last ? engine::utf8::Encode(std::u32string(first, last)) : std::string();
    return mNewString;
}
