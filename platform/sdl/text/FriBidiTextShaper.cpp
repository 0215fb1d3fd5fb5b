/*
 * Turns UTF-8 in logical order into lines already joined and reordered for a consumer that draws
 * left to right. ToVisual decodes the text, cuts it at line feeds, passes the pieces through
 * VisualLine and encodes the result. VisualLine runs FriBidi's stages in a fixed order, as the
 * later ones read the arrays filled by the earlier ones: types, brackets, levels, joining,
 * shaping, reordering.
 */
#include "platform/sdl/text/FriBidiTextShaper.hpp"

#include <fribidi.h>

#include <numeric>
#include <vector>

#include "engine/Log.hpp"
#include "engine/Utf8.hpp"
#include "platform/sdl/text/NumberMarks.hpp"

namespace platform::sdl::text {
namespace {

constexpr char32_t kLeftToRightOverride = 0x202D;
constexpr char32_t kPopDirectional = 0x202C;

std::u32string VisualLine(const std::u32string& line) {
    const auto n = static_cast<FriBidiStrIndex>(line.size());
    if (n == 0) return {};
    std::u32string str = line;
    auto* chars = reinterpret_cast<FriBidiChar*>(str.data());
    std::vector<FriBidiCharType> types(line.size());
    std::vector<FriBidiBracketType> brackets(line.size());
    std::vector<FriBidiLevel> levels(line.size());
    std::vector<FriBidiArabicProp> joining(line.size());
    // The base direction is right-to-left whatever the first letter is, so "Hello." comes out with
    // its full stop on the left.
    FriBidiParType direction = FRIBIDI_PAR_RTL;
    fribidi_get_bidi_types(chars, n, types.data());
    // Has to stand between the type lookup and the level analysis, which works from the types as
    // changed here.
    BindMarksToNumbers(line, types);
    fribidi_get_bracket_types(chars, n, types.data(), brackets.data());
    if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &direction, levels.data()) == 0) {
        engine::Log::Warning("text shaper: bidi analysis failed, text left as it was");
        return line;
    }
    fribidi_get_joining_types(chars, n, joining.data());
    fribidi_join_arabic(types.data(), n, levels.data(), joining.data());
    const FriBidiFlags flags = FRIBIDI_FLAGS_DEFAULT | FRIBIDI_FLAGS_ARABIC;
    fribidi_shape(flags, levels.data(), n, joining.data(), chars);
    std::vector<FriBidiStrIndex> map(line.size());
    std::iota(map.begin(), map.end(), 0);
    if (fribidi_reorder_line(flags, types.data(), n, 0, direction, levels.data(), chars, map.data()) == 0) {
        engine::Log::Warning("text shaper: reordering failed, text left as it was");
        return line;
    }
    // Ligatures leave filler characters behind; drop them.
    std::u32string out;
    out.reserve(str.size() + 2);
    // The override and its closing mark keep a consumer that runs bidi itself from reordering the
    // line again.
    out.push_back(kLeftToRightOverride);
    for (char32_t c : str) {
        if (c != 0xFEFF) out.push_back(c);
    }
    out.push_back(kPopDirectional);
    return out;
}

}  // namespace

std::string FriBidiTextShaper::ToVisual(std::string_view utf8) {
    bool valid = true;
    std::u32string text = engine::utf8::Decode(utf8, &valid);
    if (!valid) engine::Log::Warning("text shaper: invalid UTF-8, bad bytes read as U+FFFD");
    // Lines are paragraphs of their own, each in visual order.
    std::u32string out;
    std::size_t start = 0;
    while (true) {
        std::size_t stop = text.find(U'\n', start);
        // An empty piece adds nothing, not even the override marks, so a trailing line feed or a
        // blank line is kept as it is.
        out += VisualLine(text.substr(start, stop == std::u32string::npos ? std::u32string::npos : stop - start));
        if (stop == std::u32string::npos) break;
        out.push_back(U'\n');
        start = stop + 1;
    }
    return engine::utf8::Encode(out);
}

bool FriBidiTextShaper::HasRightToLeft(std::string_view utf8) {
    for (char32_t c : engine::utf8::Decode(utf8)) {
        FriBidiCharType type = fribidi_get_bidi_type(c);
        // Digits alone do not count: Arabic-Indic ones have the type AN.
        if (type == FRIBIDI_TYPE_RTL || type == FRIBIDI_TYPE_AL) return true;
    }
    return false;
}

}  // namespace platform::sdl::text
