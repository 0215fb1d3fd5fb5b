#pragma once
#include <SDL.h>

#include <string>

#include "engine/TextStyle.hpp"

namespace platform::sdl {

// A rasterised text, owned by the drawer's cache (valid until the cache is cleared).
struct TextImage {
    SDL_Texture* texture = nullptr;
    int width = 0;   // pixels
    int height = 0;  // pixels
    // Pixels the outline adds on every side: the letters sit this far inside the image.
    int outline = 0;
};

// Turns a UTF-8 string into a texture: line breaking in logical order, bidi
// per line, shaping per run, font fallback, Persian digits, alignment of the
// lines inside the image. The renderer places the image in the text's box.
class ITextDrawer {
public:
    virtual ~ITextDrawer() = default;
    // style.fontSize is already in pixels here; maxWidthPx is the box width
    // that wrapping fits into (0 = no limit).
    virtual TextImage Draw(SDL_Renderer* renderer, const std::string& utf8, const engine::TextStyle& style,
                           int maxWidthPx) = 0;
    virtual void ClearCache() = 0;
    // A frame on this renderer has been drawn: images it did not use may go.
    virtual void EndFrame(SDL_Renderer* /*renderer*/) {}
};

}  // namespace platform::sdl
