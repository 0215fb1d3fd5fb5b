#pragma once
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/sdl/TextDrawer.hpp"
#include "platform/sdl/text/Fonts.hpp"
#include "platform/sdl/text/TextLayout.hpp"

namespace platform::sdl::text {

// Draws a laid-out text into a 32-bit surface (straight alpha). Null for an
// empty layout or on failure (logged).
SDL_Surface* RasterizeLayout(FontSet& fonts, const TextLayout& layout, engine::Color color);

// The letters of a rasterised text on a ring of color, width pixels wide: a
// new surface larger by width + 1 on every side (the old one is freed). The
// letters are as they were, only framed.
SDL_Surface* OutlineText(SDL_Surface* letters, int width, engine::Color color);
// The outline a style asks for, in whole pixels (0: none).
int OutlinePixels(const engine::TextStyle& style);
inline constexpr int kMaxOutline = 32;

// Where the renderer puts a text image inside the text's box: the image is as
// wide as its widest line (lines already aligned inside it), so it is aligned
// in the box the same way, and placed vertically by style.vertical. An outline
// lies outside the box: the letters are where they would be without it.
SDL_Rect PlaceInBox(const TextImage& image, const SDL_Rect& box, const engine::TextStyle& style);

// The text drawer of the SDL back end. Textures are cached by renderer,
// string, style and width, up to a count; the least recently used ones go
// first. Past a number of bytes, those not drawn in their renderer's last frame
// go too.
class SdlTextDrawer final : public ITextDrawer {
public:
    explicit SdlTextDrawer(FontPaths paths = FontPaths::Discover(), std::size_t cacheCapacity = 512,
                           std::size_t byteBudget = 1u << 20);
    ~SdlTextDrawer() override;

    // An empty string gives an image with no texture and no size.
    TextImage Draw(SDL_Renderer* renderer, const std::string& utf8, const engine::TextStyle& style,
                   int maxWidthPx) override;
    void ClearCache() override;
    void EndFrame(SDL_Renderer* renderer) override;

    TextLayouter& layouter() { return mLayouter; }
    FontSet& fonts() { return *mFonts; }
    std::size_t cacheHits() const { return mHits; }
    std::size_t cacheMisses() const { return mMisses; }
    std::size_t cacheSize() const { return mEntries.size(); }
    std::size_t cacheBytes() const { return mBytes; }

    // Surfaces past this are cut (and logged); renderers refuse bigger textures.
    static constexpr int kMaxImageSide = 8192;

private:
    struct Key {
        SDL_Renderer* renderer;
        std::string text;
        engine::TextStyle style;
        int maxWidth;
        friend bool operator==(const Key&, const Key&) = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const;
    };
    struct Entry {
        TextImage image;
        std::list<Key>::iterator age;
        std::size_t bytes = 0;
        std::uint64_t frame = 0;  // of its renderer, when it was last drawn
    };

    std::unique_ptr<FontSet> mFonts;
    TextLayouter mLayouter;
    std::size_t mCapacity;
    std::size_t mByteBudget;
    std::size_t mBytes = 0;
    std::unordered_map<SDL_Renderer*, std::uint64_t> mFrames;
    std::list<Key> mAges;  // most recent first
    std::unordered_map<Key, Entry, KeyHash> mEntries;
    std::size_t mHits = 0;
    std::size_t mMisses = 0;
};

}  // namespace platform::sdl::text
