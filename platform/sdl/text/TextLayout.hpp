#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/TextStyle.hpp"
#include "platform/sdl/text/Fonts.hpp"

namespace platform::sdl::text {

// A stretch of one line drawn in one go: one bidi level, one face. Its text
// is in logical order; shaping in the run's direction puts it in visual order.
struct GlyphRun {
    std::u32string text;
    std::string utf8;
    Face face = Face::Main;
    int level = 0;
    int x = 0;      // left edge, from the left of the text image
    int y = 0;      // top edge, from the top of its line (baseline-aligned faces)
    int width = 0;  // advance in pixels
    float scale = 1.0f;  // emoji strike scaled to the text size
    bool rightToLeft() const { return (level & 1) != 0; }
};

struct LayoutLine {
    std::vector<GlyphRun> runs;  // left to right on screen
    int x = 0;                   // after alignment
    int y = 0;                   // top of the line in the image
    int width = 0;
    // The line's characters in the normalised text, [begin, end), trailing break spaces excluded.
    std::size_t begin = 0;
    std::size_t end = 0;
};

// Where every run of a text goes, measured but not drawn.
struct TextLayout {
    std::u32string text;  // normalised: digits and Arabic yeh and kaf substituted, controls dropped
    std::vector<LayoutLine> lines;
    int width = 0;   // widest line
    int height = 0;
    int pixelSize = 0;
    int lineHeight = 0;  // one line's box
    int lineAdvance = 0;
    bool bold = false;
};

// Logical-order line breaking into a width, FriBidi per paragraph and line,
// font fallback per glyph cluster, HarfBuzz shaping (through SDL_ttf) for the
// widths. Pure: no renderer, only fonts.
class TextLayouter {
public:
    explicit TextLayouter(FontSet& fonts) : mFonts(fonts) {}

    TextLayout Layout(std::string_view utf8, const engine::TextStyle& style, int maxWidthPx);

    // The text as it will be shown: invalid UTF-8 replaced (logged), "\r"
    // and other control characters dropped, tabs as spaces, ASCII digits as
    // Persian digits when asked, the Arabic yeh and kaf as the Persian
    // letters, cut at kMaxCodePoints (logged).
    static std::u32string Normalize(std::string_view utf8, bool persianDigits);
    // The face a glyph cluster is drawn with.
    Face FaceForCluster(std::u32string_view cluster);
    // The shaped advance of a run.
    int MeasureRun(Face face, std::u32string_view text, bool rightToLeft, int pixelSize, bool bold);

    static constexpr std::size_t kMaxCodePoints = 10000;
    static int PixelSize(float fontSize);

private:
    FontSet& mFonts;
};

// Sets the direction and script HarfBuzz shapes a run with.
void PrepareShaping(TTF_Font* font, std::u32string_view text, bool rightToLeft, Face face);

}  // namespace platform::sdl::text
