/*
 * Converts between UTF-8 bytes and code points, replacing what is malformed instead of failing.
 * Decode checks each sequence for length, continuation bytes and range; Encode runs every code
 * point through Append, which writes the shortest form.
 */
#include "engine/Utf8.hpp"

namespace engine::utf8 {

std::u32string Decode(std::string_view text, bool* valid) {
    std::u32string out;
    out.reserve(text.size());
    bool ok = true;
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        unsigned char b = p[i];
        if (b < 0x80) {
            out.push_back(b);
            ++i;
            continue;
        }
        int length = 0;
        char32_t c = 0;
        char32_t minimum = 0;
        // The lead byte gives the length and its own payload bits; minimum is the smallest value
        // that needs that length. C3 A9 gives (3 << 6) | 0x29 = U+00E9, while C0 80 gives 0, under
        // 0x80, and is rejected as overlong.
        if ((b & 0xE0) == 0xC0) { length = 2; c = b & 0x1F; minimum = 0x80; }
        else if ((b & 0xF0) == 0xE0) { length = 3; c = b & 0x0F; minimum = 0x800; }
        else if ((b & 0xF8) == 0xF0) { length = 4; c = b & 0x07; minimum = 0x10000; }
        bool good = length > 0 && i + length <= n;
        for (int k = 1; good && k < length; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) good = false;
            else c = (c << 6) | (p[i + k] & 0x3F);
        }
        if (good && (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))) good = false;
        if (good) {
            out.push_back(c);
            i += length;
        } else {
            // One replacement per bad lead byte, then resynchronise on the next byte.
            out.push_back(kReplacement);
            ok = false;
            // Only the lead byte is skipped, so a valid character after a broken sequence
            // survives: E2 82 41 yields two replacements, then 'A'. A run of stray continuation
            // bytes gives a single replacement.
            ++i;
            while (i < n && (p[i] & 0xC0) == 0x80 && length == 0) ++i;
        }
    }
    if (valid) *valid = ok;
    return out;
}

void Append(std::string& out, char32_t c) {
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = kReplacement;
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        // Top 4 bits, then two groups of 6: U+20AC becomes E2 82 AC.
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

std::string Encode(std::u32string_view text) {
    std::string out;
    out.reserve(text.size() * 2);
    for (char32_t c : text) Append(out, c);
    return out;
}

bool IsWhiteSpace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

}  // namespace engine::utf8
