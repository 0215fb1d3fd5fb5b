#pragma once
#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/World.hpp"
#include "engine/ui/Components.hpp"
#include "platform/sdl/DrawList.hpp"
#include "platform/sdl/KeptLayer.hpp"
#include "platform/sdl/Occlusion.hpp"
#include "platform/sdl/PictureCache.hpp"
#include "platform/sdl/TextDrawer.hpp"

namespace platform::sdl {

// Where the reference space lands in an output of some pixel size: scaled to
// fit, centred, bars on the long side.
struct Letterbox {
    float scale = 1.0f;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    static Letterbox Fit(int outputWidth, int outputHeight);
    engine::Vector2 ToReference(float px, float py) const {
        return {(px - offsetX) / scale, (py - offsetY) / scale};
    }
};

struct NodeSpace;

// Draws the UI tree: walks it into a draw list (pictures from the picture cache,
// texts from the text drawer), then brings the output up to date through the
// kept layer. A missing picture draws as a rounded rectangle in its tint, so
// screens stay readable before the art exists.
class UiRenderer {
public:
    UiRenderer(SDL_Renderer* renderer, std::filesystem::path assetDir);
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    // Not owned; null skips texts (said once in the log).
    void SetTextDrawer(ITextDrawer* drawer) { mTextDrawer = drawer; }
    ITextDrawer* textDrawer() const { return mTextDrawer; }

    struct Stats {
        int images = 0;
        int placeholders = 0;
        int texts = 0;
        // Blits left out because opaque pieces drawn later hide them.
        int culled = 0;
        // Output pixels drawn anew this frame (the rest came from the kept layer).
        long long redrawnPixels = 0;
        // The frame's drawing differs from the last frame's.
        bool changed = false;
        // Something was drawn to the output (false: it still shows the last frame).
        bool drawn = false;
        // Something moving was drawn in a quicker, rougher way; a frame drawn once
        // it stands still draws it exactly.
        bool provisional = false;
    };
    // The software renderer pays for every blended pixel, so by default it keeps
    // the last frame in a layer and redraws only where the tree changed, draws
    // opaque picture interiors unblended, and skips what opaque pieces above
    // hide. Off, every item is drawn in full every frame: the reference the
    // optimised paths must match pixel for pixel.
    struct Options {
        bool retainedLayer = true;
        bool opaqueCulling = true;
    };
    void SetOptions(Options options);
    Options options() const { return mOptions; }
    // Draws every active canvas into the current render target of outputWidth x
    // outputHeight pixels (black bars). With outputCurrent the target still shows
    // the last frame drawn, and a frame that changed nothing is not drawn at all.
    Stats Draw(const engine::World& world, int outputWidth, int outputHeight, bool outputCurrent = false);
    // Drops every cached picture (the renderer is about to change).
    void ClearCache();

    SDL_Renderer* renderer() const { return mRenderer; }
    const PictureCache& pictures() const { return mPictures; }

private:
    struct Frame;
    void DrawNode(engine::GameObject& node, const NodeSpace& space, float alpha, Frame& frame);
    bool DrawRoundedBox(const engine::ui::Affine& m, const engine::ui::Rect& r, SDL_Color colour);
    void DrawImage(const engine::ui::Image& image, const NodeSpace& space, float alpha, Frame& frame);
    void DrawText(const engine::ui::Text& text, const NodeSpace& space, float alpha, Frame& frame);

    SDL_Renderer* mRenderer;
    ITextDrawer* mTextDrawer = nullptr;
    bool mSoftware = false;
    Options mOptions;
    PictureCache mPictures;
    DrawList mList;
    Occlusion mOcclusion;
    KeptLayer mKept;
    bool mToldNoTextDrawer = false;
};

}  // namespace platform::sdl
