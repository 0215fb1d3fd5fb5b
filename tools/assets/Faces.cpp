/*
 * Writes the face tiles as numbered PNGs, one folder per set. Emoji are rendered from a colour
 * font, cropped to their visible pixels, scaled to the face area and laid over a shadow on a copy
 * of the blank tile. The last set is drawn from signed distances and needs no font. generateFaces
 * first deletes the old faces folder, and it throws on the first problem, so a failed run can
 * leave the sets incomplete.
 */
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "Generators.hpp"

namespace assetgen {
namespace {

const char* kEmojiFont = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";
// The font carries a single bitmap strike; asking for its own size avoids a
// second, blurrier scaling inside the font library.
constexpr int kEmojiStrike = 109;

// name is also the output folder, and a position in emoji is the file number, so reordering a list
// changes which picture a number stands for.
struct EmojiSet {
    const char* name;
    std::vector<const char*> emoji;
};

// Chosen so that no two of a set share both colour and outline at tile size.
const std::vector<EmojiSet> kEmojiSets = {
    {"fruits", {"🍎", "🍐", "🍊", "🍋", "🍌", "🍉", "🍇", "🍓", "🫐", "🍒", "🍑", "🍍",
                "🥥", "🥝", "🥑", "🍆", "🥕", "🌽", "🌶", "🥦", "🍄", "🥜", "🌰", "🫒"}},
    {"animals", {"🐶", "🐱", "🐰", "🦜", "🐼", "🐯", "🐘", "🐮", "🐷", "🐸", "🐵", "🐔",
                 "🐧", "🦉", "🐢", "🐙", "🐠", "🦋", "🐞", "🐌", "🦄", "🐝", "🦀", "🐳"}},
    {"sweets", {"🍦", "🍩", "🍪", "🎂", "🍰", "🧁", "🥛", "🍫", "🍬", "🍭", "🍮", "🍯",
                "🍡", "🥐", "🥞", "🧇", "🍿", "🥨", "🥤", "🧋", "🍹", "☕", "🧃", "🍧"}},
    {"objects", {"⚽", "🏀", "🎈", "🎁", "🧲", "🔔", "💡", "📚", "✏", "✂", "🎸", "🥁",
                 "🎲", "🧸", "🪁", "🚀", "🚗", "⏰", "☂", "🎩", "👑", "💎", "⚓", "📷"}},
};

// Decodes the first UTF-8 sequence by its lead byte and ignores what follows, such as a variation
// selector. The bytes E2 9C 82 give 0x2000 + 0x700 + 2 = 0x2702. Continuation bytes are not
// checked, so the text must be valid UTF-8.
uint32_t firstCodepoint(const char* s) {
    const auto* u = reinterpret_cast<const unsigned char*>(s);
    if (u[0] < 0x80) return u[0];
    if ((u[0] & 0xE0) == 0xC0) return ((u[0] & 0x1F) << 6) | (u[1] & 0x3F);
    if ((u[0] & 0xF0) == 0xE0) return ((u[0] & 0x0F) << 12) | ((u[1] & 0x3F) << 6) | (u[2] & 0x3F);
    return ((u[0] & 0x07) << 18) | ((u[1] & 0x3F) << 12) | ((u[2] & 0x3F) << 6) | (u[3] & 0x3F);
}


// Crops to the drawn pixels so every picture fills its tile alike.
Image cropToContent(const Image& img) {
    // The box starts inside out, so the first visible pixel sets all four sides, and x1 stays -1
    // if there is none. The alpha limit of 0.04 ignores 8-bit values up to 10, so faint fringes do
    // not widen the box.
    int x0 = img.w, y0 = img.h, x1 = -1, y1 = -1;
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x)
            if (img.at(x, y).a > 0.04f) {
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
    if (x1 < 0) throw std::runtime_error("empty emoji");
    // Both limits are inclusive, hence the + 1.
    Image out(x1 - x0 + 1, y1 - y0 + 1);
    for (int y = 0; y < out.h; ++y)
        for (int x = 0; x < out.w; ++x) out.at(x, y) = img.at(x + x0, y + y0);
    return out;
}

void placeOnTile(Image& tile, const Image& picture, float boxSize) {
    const FaceArea area = tileFaceArea();
    // The longer side becomes boxSize and the other follows, so the shape is kept; small pictures
    // are enlarged. The picture must not be empty, which cropToContent ensures.
    const float scale = boxSize / std::max(picture.w, picture.h);
    const float w = picture.w * scale, h = picture.h * scale;
    // A faint shadow lifts the picture off the tile.
    Image shade = picture;
    // Black needs no further premultiplying, so scaling alpha alone is enough. The shade goes on
    // first, 3 pixels lower, and the picture then covers all but its lower rim.
    for (auto& c : shade.px) c = {0, 0, 0, c.a * 0.22f};
    drawScaled(tile, shade, area.cx - w / 2, area.cy - h / 2 + 3, w, h);
    drawScaled(tile, picture, area.cx - w / 2, area.cy - h / 2, w, h);
}

// ---- the colour-free set

Sdf shapeSymbol(int i) {
    // Symbols are built around the centre of the face area, with positive dy pointing down.
    const Vec2 c{tileFaceArea().cx, tileFaceArea().cy};
    auto at = [&](float dx, float dy) { return Vec2{c.x + dx, c.y + dy}; };
    const Sdf plus = unite(roundRect(c, {34, 10}, 3), roundRect(c, {10, 34}, 3));
    switch (i) {
        case 0: return circle(c, 34);
        case 1: return outline(circle(c, 29), 11);
        case 2: return roundRect(c, {31, 31}, 5);
        case 3: return unite(outline(roundRect(c, {29, 29}, 6), 9), circle(c, 9));
        // The triangle reaches 36 above its centre but only 18 below, so it is moved down by 5 to
        // balance it.
        case 4: return rounded(regular(at(0, 5), 3, 36), 2);
        case 5: return outline(regular(at(0, 5), 3, 33), 9);
        // The first corner points up, so four sides make a diamond and not an upright square.
        case 6: return rounded(regular(c, 4, 37), 2);
        case 7: return rounded(star(at(0, 2), 5, 38, 16), 2);
        case 8: return plus;
        case 9: return turned(plus, c, kPi / 4);
        case 10: return heart(at(0, 2), 2.15f);
        // A twelfth of a turn puts corners at left and right and leaves the top and bottom flat.
        case 11: return rounded(regular(c, 6, 35, kPi / 6), 2);
        case 12: return rounded(polygon({at(0, -36), at(30, -4), at(11, -4), at(11, 34), at(-11, 34), at(-11, -4), at(-30, -4)}), 1.5f);
        case 13: return rounded(polygon({at(-37, 0), at(-15, -22), at(-15, -8), at(15, -8), at(15, -22), at(37, 0),
                                         at(15, 22), at(15, 8), at(-15, 8), at(-15, 22)}), 1.5f);
        // The cutting circle reaches about 17.5 + 28 = 45.5 towards the upper right, past the
        // disc's 34, so it opens the rim and leaves a crescent.
        case 14: return subtract(circle(c, 34), circle(at(15, -9), 28));
        case 15: return rounded(polygon({at(8, -38), at(-22, 6), at(-2, 6), at(-10, 38), at(22, -8), at(2, -8)}), 1.5f);
        case 16: return rounded(unite(circle(at(0, 10), 24), polygon({at(0, -36), at(-21, -2), at(21, -2)})), 1);
        case 17: return unite({circle(at(0, -15), 15), circle(at(-16, 8), 15), circle(at(16, 8), 15),
                               roundRect(at(0, 24), {4, 14}, 3)});
        case 18: {
            const Sdf disc = circle(c, 34);
            // Stripes 8.4 thick repeat every 17 pixels, centred 8.5 and 25.5 above and below the
            // middle. fmod keeps the sign of its input, so 68, four whole periods, is added to
            // keep it positive across the disc.
            const Sdf bands = [c](Vec2 p) { return std::fabs(std::fmod(p.y - c.y + 68.0f, 17.0f) - 8.5f) - 4.2f; };
            return unite(outline(disc, 6), intersect(disc, bands));
        }
        case 19: {
            std::vector<Sdf> dots;
            for (int y = -1; y <= 1; ++y)
                for (int x = -1; x <= 1; ++x) dots.push_back(circle(at(x * 24.0f, y * 24.0f), 9));
            return unite(std::move(dots));
        }
        case 20: {
            const Sdf disc = circle(c, 33);
            // A half-plane: negative to the left of the centre, so the intersection keeps the left
            // half of the disc.
            const Sdf left = [c](Vec2 p) { return p.x - c.x; };
            return unite(outline(disc, 7), intersect(disc, left));
        }
        case 21: {
            std::vector<Sdf> petals;
            for (int k = 0; k < 6; ++k) {
                const float a = k * kPi / 3;
                petals.push_back(circle(at(21 * std::cos(a), 21 * std::sin(a)), 14));
            }
            // Neighbouring petals have centres 21 apart and radius 14, so they overlap. They reach
            // in to 7 from the middle, and the hole of 8 trims those ends into a round opening.
            return subtract(unite(std::move(petals)), circle(c, 8));
        }
        // Two chevrons, the second 28 lower. The round caps of segment join the strokes cleanly
        // where they share a point.
        case 22: return unite(unite(segment(at(-28, -2), at(0, -28), 11), segment(at(0, -28), at(28, -2), 11)),
                              unite(segment(at(-28, 26), at(0, 0), 11), segment(at(0, 0), at(28, 26), 11)));
        // Also serves as the last symbol, number 23; any higher index would repeat it.
        default: return rounded(unite(polygon({at(-28, -34), at(28, -34), at(0, 0)}), polygon({at(0, 0), at(28, 34), at(-28, 34)})), 2);
    }
}

// Dark, saturated ink in six hues: every symbol reads by its outline alone,
// the hue only helps those who see it.
const uint32_t kInks[] = {0x1D3557, 0x8E1B2E, 0x1B5E20, 0x4A148C, 0x6D3B0E, 0x00545A};

}  // namespace

const std::vector<std::string>& faceSetNames() {
    // Built once on first use. The drawn set is not in kEmojiSets, so its name is added by hand
    // and must match the folder used in generateFaces.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const auto& s : kEmojiSets) n.push_back(s.name);
        n.push_back("shapes");
        return n;
    }();
    return names;
}

void generateFaces(const fs::path& assetDir) {
    // Files of an earlier run that this one no longer writes must not linger in the manifest.
    fs::remove_all(assetDir / "faces");
    if (TTF_Init() != 0) throw std::runtime_error(TTF_GetError());
    TTF_Font* font = TTF_OpenFont(kEmojiFont, kEmojiStrike);
    if (!font) throw std::runtime_error(std::string("cannot open emoji font: ") + TTF_GetError());
    // The blank tile is made once, and each face starts from its own copy.
    const Image body = tileBody();
    char name[16];
    for (const auto& set : kEmojiSets) {
        // The loop below indexes the list up to kFacesPerSet, so a shorter list would be read past
        // its end.
        if (set.emoji.size() != kFacesPerSet) throw std::logic_error("face set size");
        for (int i = 0; i < kFacesPerSet; ++i) {
            // Stops the run with a clear message, where a missing glyph could otherwise come out
            // as the font's placeholder.
            if (!TTF_GlyphIsProvided32(font, firstCodepoint(set.emoji[i])))
                throw std::runtime_error(std::string("emoji missing from font: ") + set.emoji[i]);
            SDL_Surface* s = TTF_RenderUTF8_Blended(font, set.emoji[i], SDL_Color{255, 255, 255, 255});
            if (!s) throw std::runtime_error(TTF_GetError());
            // fromSurface copies the pixels, so the surface can be freed straight after.
            const Image emoji = cropToContent(fromSurface(s));
            SDL_FreeSurface(s);
            Image tile = body;
            placeOnTile(tile, emoji, tileFaceArea().size);
            std::snprintf(name, sizeof name, "%02d.png", i);
            savePng(tile, assetDir / "faces" / set.name / name);
        }
    }
    // The font has to be closed while the library is still initialised.
    TTF_CloseFont(font);
    TTF_Quit();

    for (int i = 0; i < kFacesPerSet; ++i) {
        Image tile = body;
        const Sdf s = shapeSymbol(i);
        // Six inks repeat through the set, so symbols 0, 6, 12 and 18 share one.
        const Color ink = hex(kInks[i % 6]);
        // The gradient runs in tile coordinates, from a lighter ink at y = 15 to a darker one at y
        // = 100, so all symbols are shaded alike whatever their height.
        fill(tile, s, vertical(15, lighten(ink, 0.18f), 100, darken(ink, 0.25f)));
        std::snprintf(name, sizeof name, "%02d.png", i);
        savePng(tile, assetDir / "faces" / "shapes" / name);
    }
}

}  // namespace assetgen
