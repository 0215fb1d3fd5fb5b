/*
 * Turns a UTF-8 string and a style into measured, positioned glyph runs, without drawing them.
 * Layout normalises the text, then takes it paragraph by paragraph: bidi levels, glyph clusters
 * with a face for each, line breaks, and last the runs of each line set on a common baseline.
 * Breaking and final placing share one line builder, and the widths it measures are kept for the
 * length of the call. Alignment waits for the last paragraph, because it needs the widest line.
 */
#include "platform/sdl/text/TextLayout.hpp"

#include <fribidi.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>

#include "engine/Log.hpp"
#include "engine/Utf8.hpp"
#include "platform/sdl/text/NumberMarks.hpp"

namespace platform::sdl::text {
namespace {

// Characters that draw nothing themselves and belong to whatever face is in use.
bool IsIgnorable(char32_t c) {
    // Joiners, direction controls, variation selectors and tag characters. FaceForCluster skips
    // them when it checks coverage, so a face is not passed over for lacking a joiner.
    return c == 0x200B || c == 0x200C || c == 0x200D || c == 0x200E || c == 0x200F ||
           (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || (c >= 0xFE00 && c <= 0xFE0F) ||
           c == 0xFEFF || (c >= 0xE0020 && c <= 0xE007F);
}

bool IsEmojiModifier(char32_t c) { return c >= 0x1F3FB && c <= 0x1F3FF; }
bool IsRegionalIndicator(char32_t c) { return c >= 0x1F1E6 && c <= 0x1F1FF; }

// Pictographs that have an emoji presentation of their own (without VS16).
bool IsEmojiBase(char32_t c) {
    return (c >= 0x1F300 && c <= 0x1FAFF) || IsRegionalIndicator(c) || (c >= 0x1F000 && c <= 0x1F2FF);
}

bool IsArabicScript(char32_t c) {
    return (c >= 0x0600 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x08FF) || (c >= 0xFB50 && c <= 0xFDFF) ||
           (c >= 0xFE70 && c <= 0xFEFF);
}

bool IsBreakSpace(char32_t c) { return c == U' ' || c == 0x200B || c == 0x3000; }

constexpr char32_t kZeroWidthNonJoiner = 0x200C;

// Where a word already parts: after a zero-width non-joiner (its two sides do
// not join anyway) or a hyphen (the groups of a code).
bool PartsAfter(char32_t c) { return c == kZeroWidthNonJoiner || c == U'-' || c == 0x2010; }

// Characters that go with the cluster after them (prepended concatenation marks).
bool IsPrepend(char32_t c) { return (c >= 0x0600 && c <= 0x0605) || c == 0x06DD || c == 0x070F || c == 0x08E2; }

// In a number of digits with "." and "," between them, a single point is the
// decimal mark; the points of a version or a date (1.0.2) are left as they are.
void UseDecimalMark(std::u32string& text) {
    for (std::size_t i = 0; i < text.size();) {
        if (!IsDigit(text[i])) {
            ++i;
            continue;
        }
        // A point or comma is taken only with a digit right after it, so the full stop in "costs
        // 5." stays outside the number.
        std::size_t j = i;
        std::size_t point = std::u32string::npos;
        int points = 0;
        while (j < text.size() &&
               (IsDigit(text[j]) ||
                ((text[j] == U'.' || text[j] == U',') && j + 1 < text.size() && IsDigit(text[j + 1])))) {
            if (text[j] == U'.') {
                point = j;
                ++points;
            }
            ++j;
        }
        // In "1,234.5" the one point, at index 5, becomes U+066B; the comma is not counted and
        // stays.
        if (points == 1) text[point] = U'\u066B';
        i = j;
    }
}

// Whether c continues the cluster that prev began (marks, joiners, selectors,
// emoji modifiers and sequences, flag pairs).
bool ExtendsCluster(char32_t prev, char32_t c, bool afterJoiner, int regionalCount) {
    if (afterJoiner || IsPrepend(prev)) return true;
    if (c == 0x200D || c == kZeroWidthNonJoiner || (c >= 0xFE00 && c <= 0xFE0F) || IsEmojiModifier(c) ||
        (c >= 0xE0020 && c <= 0xE007F))
        return true;
    // regionalCount is the number of indicators already in the cluster. Of four in a row the
    // second joins (count 1), the third does not (count 2) and starts the next flag.
    if (IsRegionalIndicator(c) && IsRegionalIndicator(prev) && regionalCount % 2 == 1) return true;
    return fribidi_get_bidi_type(c) == FRIBIDI_TYPE_NSM;
}

// Working data of one paragraph. types, brackets, levels and faces run parallel to text, one entry
// a code point; adding offset to an index gives the place in the whole text. clusterStarts is
// ascending and ends with text.size(), so the end counts as a boundary too.
struct Paragraph {
    std::size_t offset = 0;  // in the normalised text
    std::u32string text;
    std::vector<FriBidiCharType> types;
    std::vector<FriBidiBracketType> brackets;
    std::vector<FriBidiLevel> levels;
    std::vector<Face> faces;
    std::vector<std::size_t> clusterStarts;
    FriBidiParType direction = FRIBIDI_PAR_RTL;
};

}  // namespace

// Direction and script stay set on the font until the next call, and runs of both directions may
// share a font, so this has to come before a run is measured or drawn.
void PrepareShaping(TTF_Font* font, std::u32string_view text, bool rightToLeft, Face face) {
    TTF_SetFontDirection(font, rightToLeft ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
    const char* script = "Latn";
    if (face == Face::Emoji) script = "Zyyy";
    else if (rightToLeft || std::any_of(text.begin(), text.end(), IsArabicScript)) script = "Arab";
    TTF_SetFontScriptName(font, script);
}

int TextLayouter::PixelSize(float fontSize) {
    // Caught before rounding, since lround has no usable result for NaN or infinity. Other sizes
    // go to the nearest pixel, 15.5 to 16.
    if (!std::isfinite(fontSize) || fontSize <= 0.0f) {
        engine::Log::Warning("text: font size " + std::to_string(fontSize) + " is not usable, drawing at 16 px");
        return 16;
    }
    return std::clamp(static_cast<int>(std::lround(fontSize)), FontSet::kMinPixelSize, FontSet::kMaxPixelSize);
}

std::u32string TextLayouter::Normalize(std::string_view utf8, bool persianDigits) {
    bool valid = true;
    std::u32string decoded = engine::utf8::Decode(utf8, &valid);
    if (!valid) engine::Log::Warning("text: invalid UTF-8, bad bytes drawn as U+FFFD");
    if (decoded.size() > kMaxCodePoints) {
        engine::Log::Warning("text: " + std::to_string(decoded.size()) + " characters, drawing the first " +
                             std::to_string(kMaxCodePoints));
        decoded.resize(kMaxCodePoints);
    }
    std::u32string out;
    out.reserve(decoded.size());
    for (char32_t c : decoded) {
        // Newline and tab are tested before the control range that would drop them. "\r" falls in
        // that range, so "\r\n" ends up as one newline.
        if (c == U'\n') out.push_back(c);
        else if (c == U'\t') out.push_back(U' ');
        else if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) continue;
        else if (persianDigits && c >= U'0' && c <= U'9') out.push_back(U'\u06F0' + (c - U'0'));
        else if (persianDigits && c >= 0x0660 && c <= 0x0669) out.push_back(U'\u06F0' + (c - 0x0660));
        else if (c == U'\u064A') out.push_back(U'\u06CC');  // Arabic yeh: Persian yeh, no dots when final
        else if (c == U'\u0643') out.push_back(U'\u06A9');  // Arabic kaf: Persian keheh
        else out.push_back(c);
    }
    if (persianDigits) UseDecimalMark(out);
    return out;
}

// One face has to cover the whole cluster, because a letter and its marks are shaped together in
// one font. Text faces come first unless the cluster has an emoji character or selector; the emoji
// face is still last in the list, for a character the text faces lack.
Face TextLayouter::FaceForCluster(std::u32string_view cluster) {
    bool emoji = false;
    for (char32_t c : cluster) emoji = emoji || IsEmojiBase(c) || c == 0xFE0F || c == 0x20E3;
    // Text presentation asked for explicitly wins over the emoji face.
    if (std::find(cluster.begin(), cluster.end(), char32_t{0xFE0E}) != cluster.end()) emoji = false;

    auto covers = [&](Face face) {
        if (!mFonts.Has(face)) return false;
        for (char32_t c : cluster) {
            if (!IsIgnorable(c) && !mFonts.Covers(face, c)) return false;
        }
        return true;
    };
    if (emoji && covers(Face::Emoji)) return Face::Emoji;
    for (Face face : {Face::Main, Face::Arabic, Face::DejaVu, Face::Emoji}) {
        if (covers(face)) return face;
    }
    // Nobody has it: the metrics face draws its missing-glyph box.
    return mFonts.MetricsFace();
}

int TextLayouter::MeasureRun(Face face, std::u32string_view text, bool rightToLeft, int pixelSize, bool bold) {
    if (text.empty()) return 0;
    TTF_Font* font = mFonts.Get(face, pixelSize, bold);
    if (!font) return 0;
    PrepareShaping(font, text, rightToLeft, face);
    std::string utf8 = engine::utf8::Encode(text);
    int w = 0;
    int h = 0;
    if (TTF_SizeUTF8(font, utf8.c_str(), &w, &h) != 0) {
        engine::Log::Warning(std::string("text: cannot measure a run: ") + TTF_GetError());
        return 0;
    }
    // Emoji are measured at the size of their strike, then scaled: 128 pixels at a scale of 0.25
    // count as 32.
    if (face == Face::Emoji) w = static_cast<int>(std::lround(w * mFonts.EmojiScale(pixelSize)));
    return w;
}

TextLayout TextLayouter::Layout(std::string_view utf8, const engine::TextStyle& style, int maxWidthPx) {
    TextLayout layout;
    layout.text = Normalize(utf8, style.persianDigits);
    layout.pixelSize = PixelSize(style.fontSize);
    layout.bold = style.bold;
    // Such a result has no lines and a width and height of 0, though text, pixelSize and bold are
    // set.
    if (layout.text.empty() || !mFonts.Usable()) return layout;

    const int px = layout.pixelSize;
    TTF_Font* metrics = mFonts.Get(mFonts.MetricsFace(), px, style.bold);
    if (!metrics) return layout;
    const int ascent = TTF_FontAscent(metrics);
    layout.lineHeight = TTF_FontHeight(metrics);
    float spacing = std::isfinite(style.lineSpacing) && style.lineSpacing > 0.0f ? style.lineSpacing : 1.0f;
    // A line skip of 21 at spacing 1.5 gives 31.5, rounded to 32. The minimum of 1 keeps two lines
    // from sharing a top edge.
    layout.lineAdvance = std::max(1, static_cast<int>(std::lround(TTF_FontLineSkip(metrics) * spacing)));
    // A width of zero or less means no limit, not a box without room.
    const bool wrap = style.wrap && maxWidthPx > 0;

    // Shaped widths by run text, face and direction: candidate lines share most of their runs.
    std::map<std::u32string, int> runWidths;
    // Paragraphs are split at '\n'; each gets its own bidi analysis.
    std::size_t start = 0;
    // With "<=" the text after a final newline is a paragraph of its own: for "a\n" start is 0,
    // then 2, which equals the size, and the layout has two lines, the second empty.
    while (start <= layout.text.size()) {
        std::size_t stop = layout.text.find(U'\n', start);
        if (stop == std::u32string::npos) stop = layout.text.size();

        Paragraph par;
        par.offset = start;
        par.text = layout.text.substr(start, stop - start);
        const auto n = static_cast<FriBidiStrIndex>(par.text.size());
        par.types.resize(par.text.size());
        par.brackets.resize(par.text.size());
        par.levels.resize(par.text.size());
        par.faces.resize(par.text.size(), Face::Main);
        par.direction = style.rightToLeft ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR;
        const auto* chars = reinterpret_cast<const FriBidiChar*>(par.text.data());
        if (n > 0) {
            fribidi_get_bidi_types(chars, n, par.types.data());
            // Sits between the two calls because the bracket types and the levels are both worked
            // out from par.types: a type changed here counts in both.
            BindMarksToNumbers(par.text, par.types);
            fribidi_get_bracket_types(chars, n, par.types.data(), par.brackets.data());
            if (fribidi_get_par_embedding_levels_ex(par.types.data(), par.brackets.data(), n, &par.direction,
                                                    par.levels.data()) == 0) {
                engine::Log::Warning("text: bidi analysis failed, drawing in logical order");
                std::fill(par.levels.begin(), par.levels.end(), style.rightToLeft ? 1 : 0);
            }
        }

        // Glyph clusters and their faces. A space keeps the face before it
        // when that face has it, so runs do not split at every word.
        Face previous = mFonts.MetricsFace();
        bool afterJoiner = false;
        int regionalCount = 0;
        for (std::size_t i = 0; i < par.text.size();) {
            std::size_t j = i + 1;
            regionalCount = IsRegionalIndicator(par.text[i]) ? 1 : 0;
            afterJoiner = par.text[i] == 0x200D;
            while (j < par.text.size() && ExtendsCluster(par.text[j - 1], par.text[j], afterJoiner, regionalCount)) {
                afterJoiner = par.text[j] == 0x200D;
                if (IsRegionalIndicator(par.text[j])) ++regionalCount;
                ++j;
            }
            std::u32string_view cluster(par.text.data() + i, j - i);
            bool neutral = std::all_of(cluster.begin(), cluster.end(),
                                       [](char32_t c) { return IsBreakSpace(c) || IsIgnorable(c); });
            Face face = previous;
            // A space after an emoji is chosen anew, text faces first, so it does not take the
            // emoji face's width where a text face has a space.
            bool keep = neutral && (std::all_of(cluster.begin(), cluster.end(), IsIgnorable) ||
                                    (previous != Face::Emoji && mFonts.Covers(previous, cluster[0])));
            if (!keep) {
                face = FaceForCluster(cluster);
            }
            for (std::size_t k = i; k < j; ++k) par.faces[k] = face;
            par.clusterStarts.push_back(i);
            previous = face;
            i = j;
        }
        par.clusterStarts.push_back(par.text.size());

        // A line of [a, b) as it is drawn: reordered (rule L1 resets trailing
        // spaces), then runs in visual order, each shaped whole. Line breaking
        // measures its candidates with this too, so a line that fits is
        // exactly the line drawn; adding up separately rounded pieces is not.
        auto buildLine = [&](std::size_t a, std::size_t b) {
            LayoutLine line;
            line.begin = par.offset + a;
            line.end = par.offset + b;
            const auto count = static_cast<FriBidiStrIndex>(b - a);
            if (count <= 0) return line;
            // A copy, because the reordering changes levels in place for this line's trailing
            // spaces, while par.levels is read again for other candidate ranges.
            std::vector<FriBidiLevel> levels(par.levels.begin() + a, par.levels.begin() + b);
            std::vector<FriBidiStrIndex> map(b - a);
            std::iota(map.begin(), map.end(), 0);
            if (fribidi_reorder_line(0, par.types.data() + a, count, 0, par.direction, levels.data(), nullptr,
                                     map.data()) == 0) {
                engine::Log::Warning("text: line reordering failed, drawing in logical order");
                std::iota(map.begin(), map.end(), 0);
            }
            std::size_t v = 0;
            while (v < map.size()) {
                auto first = static_cast<std::size_t>(map[v]);
                FriBidiLevel level = levels[first];
                Face face = par.faces[a + first];
                bool rtl = (level & 1) != 0;
                std::size_t lo = first;
                std::size_t hi = first;
                std::size_t w = v + 1;
                // The run grows while the next visual position is the logical neighbour (the one
                // before it at a right-to-left level) with the same level and face. A map of 2, 1,
                // 0 at level 1 starts with lo and hi at 2 and ends with lo at 0: one run of three
                // characters, cut out in logical order.
                while (w < map.size()) {
                    auto next = static_cast<std::size_t>(map[w]);
                    bool adjacent = rtl ? next + 1 == lo : next == hi + 1;
                    if (!adjacent || levels[next] != level || par.faces[a + next] != face) break;
                    (rtl ? lo : hi) = next;
                    ++w;
                }
                GlyphRun run;
                run.text = par.text.substr(a + lo, hi - lo + 1);
                run.face = face;
                run.level = level;
                std::u32string key = run.text;
                // Tells apart equal texts in another face or direction. Size and weight are fixed
                // for the call, so the key leaves them out. A failed measurement is kept as 0 and
                // not tried again.
                key.push_back(static_cast<char32_t>(face) | (rtl ? 0x100u : 0u));
                auto [slot, added] = runWidths.try_emplace(std::move(key), 0);
                if (added) slot->second = MeasureRun(face, run.text, rtl, px, style.bold);
                run.width = slot->second;
                run.x = line.width;
                line.width += run.width;
                line.runs.push_back(std::move(run));
                v = w;
            }
            return line;
        };
        auto fits = [&](std::size_t a, std::size_t b) { return buildLine(a, b).width <= maxWidthPx; };

        // Line breaking in logical order: greedy over words; a word longer
        // than the width is cut between clusters, after its last non-joiner or
        // hyphen that fits where it has one.
        std::vector<std::pair<std::size_t, std::size_t>> lineRanges;
        const std::size_t len = par.text.size();
        if (!wrap || len == 0 || fits(0, len)) {
            lineRanges.emplace_back(0, len);
        } else {
            // Take "aa bb cc" with characters of width 1 and room for 5: "aa bb" fits, the whole
            // does not, so [0, 5) is stored and the next line starts at 6. The space at 5 is in
            // neither line.
            std::size_t lineStart = 0;
            std::size_t lineEnd = 0;  // content end of the last word placed
            bool empty = true;
            std::size_t i = 0;
            while (i < len) {
                std::size_t contentEnd = i;
                while (contentEnd < len && !IsBreakSpace(par.text[contentEnd])) ++contentEnd;
                // The spaces after a word are left out of its width test, so they cannot push it
                // to the next line.
                std::size_t wordEnd = contentEnd;
                while (wordEnd < len && IsBreakSpace(par.text[wordEnd])) ++wordEnd;
                if (!empty && !fits(lineStart, contentEnd)) {
                    lineRanges.emplace_back(lineStart, lineEnd);
                    lineStart = i;
                    empty = true;
                }
                if (empty && !fits(i, contentEnd)) {
                    auto c = std::upper_bound(par.clusterStarts.begin(), par.clusterStarts.end(), i);
                    std::size_t pieceStart = i;
                    std::size_t fitted = i;  // [pieceStart, fitted) fits
                    for (; c != par.clusterStarts.end() && *c <= contentEnd; ++c) {
                        // Once fitted equals pieceStart the loop stops, so a single cluster wider
                        // than the room is taken as it is. Without that condition the cut would
                        // not advance and a very narrow width would loop forever.
                        while (fitted > pieceStart && !fits(pieceStart, *c)) {
                            std::size_t cut = fitted;
                            // Take "ab-cde" with characters of width 1 and room for 4: "ab-c"
                            // fitted, "ab-cd" does not, and b goes from 4 to 3, just after the
                            // hyphen. "ab-" is stored and "c" opens the next piece; with no hyphen
                            // the cut stays at 4.
                            for (std::size_t b = fitted; b > pieceStart; --b) {
                                if (PartsAfter(par.text[b - 1]) &&
                                    std::binary_search(par.clusterStarts.begin(), par.clusterStarts.end(), b)) {
                                    cut = b;
                                    break;
                                }
                            }
                            lineRanges.emplace_back(pieceStart, cut);
                            pieceStart = cut;  // [cut, fitted) is a part of what fitted
                        }
                        fitted = *c;
                    }
                    // The rest of the word stays open as the current line, and later words may
                    // still join it.
                    lineStart = pieceStart;
                }
                lineEnd = contentEnd;
                empty = false;
                i = wordEnd;
            }
            lineRanges.emplace_back(lineStart, empty ? lineStart : lineEnd);
        }

        for (auto [a, b] : lineRanges) {
            LayoutLine line = buildLine(a, b);
            for (auto& run : line.runs) {
                run.utf8 = engine::utf8::Encode(run.text);
                if (run.face == Face::Emoji) run.scale = mFonts.EmojiScale(px);
                if (TTF_Font* font = mFonts.Get(run.face, px, style.bold)) {
                    int runAscent = static_cast<int>(std::lround(TTF_FontAscent(font) * run.scale));
                    // Puts the baselines level: a metrics ascent of 20 and a run ascent of 14 give
                    // y 6. A run with a larger ascent gets a negative y.
                    run.y = ascent - runAscent;
                }
            }
            layout.lines.push_back(std::move(line));
        }
        start = stop + 1;
    }

    for (auto& line : layout.lines) layout.width = std::max(layout.width, line.width);
    for (std::size_t i = 0; i < layout.lines.size(); ++i) {
        auto& line = layout.lines[i];
        // Alignment is against the widest line, not maxWidthPx: in a width of 100, a line of 60
        // gets x 20 when centred and 40 when set right.
        switch (style.alignment) {
            case engine::TextAlignment::Left: line.x = 0; break;
            case engine::TextAlignment::Center: line.x = (layout.width - line.width) / 2; break;
            case engine::TextAlignment::Right: line.x = layout.width - line.width; break;
        }
        line.y = static_cast<int>(i) * layout.lineAdvance;
    }
    // The last line counts with its box, not its advance: three lines with an advance of 30 and a
    // line height of 24 make 2 * 30 + 24 = 84.
    layout.height = layout.lines.empty()
                        ? 0
                        : static_cast<int>(layout.lines.size() - 1) * layout.lineAdvance + layout.lineHeight;
    return layout;
}

}  // namespace platform::sdl::text
