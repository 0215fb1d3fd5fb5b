#pragma once
#include <SDL.h>

#include <vector>

#include "platform/sdl/DrawList.hpp"
#include "platform/sdl/Occlusion.hpp"

namespace platform::sdl {

// The last frame composed: its drawing calls, and on the software renderer its
// pixels in a layer, so that a frame is drawn only where it differs from the one
// before, and a frame that differs nowhere is not drawn at all.
class KeptLayer {
public:
    explicit KeptLayer(SDL_Renderer* renderer) : mRenderer(renderer) {}
    ~KeptLayer();
    KeptLayer(const KeptLayer&) = delete;
    KeptLayer& operator=(const KeptLayer&) = delete;

    struct Result {
        bool changed = false;  // the calls differ from the last frame's
        bool drawn = false;    // the output was drawn to
        long long redrawnPixels = 0;
        int culled = 0;
    };
    struct Mode {
        bool layered = false;     // keep pixels in the layer, redraw changed boxes only
        bool software = false;    // each blit costs: leave out what lies outside the output
        bool culling = false;     // and what opaque pieces drawn later hide
        bool splitPictures = false;
        // The output still shows the last frame composed (a window between
        // presents); else it is drawn whole even when nothing changed.
        bool outputCurrent = false;
    };
    // Brings the current render target up to date with the list, then keeps it
    // (the list is left holding the frame before).
    Result Compose(DrawList& list, Occlusion& occlusion, Mode mode);
    // Forgets the kept frame: it names textures that are gone.
    void Invalidate();
    // Frees the layer too (the renderer is about to change).
    void Drop();
    const DrawList& last() const { return mLast; }

    // The boxes of the output that differ between two frames' calls.
    static std::vector<SDL_Rect> Damage(const std::vector<DrawItem>& last, const std::vector<DrawItem>& now,
                                        const SDL_Rect& output);

private:
    bool EnsureLayer(int width, int height);
    void DrawAll(const DrawList& list, Occlusion& occlusion, Mode mode, Result& result);

    SDL_Renderer* mRenderer;
    SDL_Texture* mLayer = nullptr;
    bool mLayerValid = false;
    bool mLayerRefused = false;
    DrawList mLast;
    bool mHasLast = false;
};

}  // namespace platform::sdl
