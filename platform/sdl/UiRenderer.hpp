#pragma once
#include <SDL.h>

#include <filesystem>
#include <set>
#include <string>
#include <unordered_map>

#include "engine/World.hpp"
#include "engine/ui/Components.hpp"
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

// Draws the UI tree. Pictures load once from the asset directory (PNG); a
// missing one draws as a rounded rectangle in its tint, so screens stay
// readable before the art exists.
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
    };
    // Clears the current render target of outputWidth x outputHeight pixels (black bars)
    // and draws every active canvas into it.
    Stats Draw(const engine::World& world, int outputWidth, int outputHeight);
    // Drops every cached picture (the renderer is about to change).
    void ClearCache();

    SDL_Renderer* renderer() const { return mRenderer; }

private:
    struct Frame;
    void DrawNode(engine::GameObject& node, const NodeSpace& space, float alpha, Frame& frame);
    SDL_Texture* Picture(const std::string& name);
    SDL_Texture* Placeholder();
    // A white disc-cornered square of 2 x radius pixels: the four corners of a box.
    SDL_Texture* Corners(int radius);
    bool DrawRoundedBox(const engine::ui::Affine& m, const engine::ui::Rect& r, SDL_Color colour);
    // The software renderer blends an unscaled, untinted texture several times
    // faster than it scales or tints one, so a static screen draws from copies
    // made at the drawn size and tint. Null when the picture cannot be baked.
    SDL_Texture* Baked(const std::string& picture, int width, int height, engine::Color tint, int radius);
    void DrawImage(const engine::ui::Image& image, const NodeSpace& space, float alpha, Frame& frame);
    void DrawText(const engine::ui::Text& text, const NodeSpace& space, float alpha, Frame& frame);

    SDL_Renderer* mRenderer;
    std::filesystem::path mAssetDir;
    ITextDrawer* mTextDrawer = nullptr;
    std::unordered_map<std::string, SDL_Texture*> mPictures;
    SDL_Texture* mPlaceholder = nullptr;
    std::unordered_map<int, SDL_Texture*> mCorners;
    bool mSoftware = false;
    // The clear waits for the first drawing: a first box that covers the whole
    // output opaque makes it unnecessary (a full-screen memset saved per frame).
    void BeforeDrawing(const SDL_Rect* opaqueCover = nullptr);
    bool mClearPending = false;
    int mOutputW = 0, mOutputH = 0;
    std::unordered_map<std::string, SDL_Surface*> mPictureSurfaces;  // kept for baking (software only)
    std::unordered_map<std::string, SDL_Texture*> mBaked;
    bool mToldNoTextDrawer = false;
};

}  // namespace platform::sdl
