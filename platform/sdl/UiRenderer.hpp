#pragma once
#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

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

// A part of a baked picture: copied as it is where fully opaque, blended elsewhere.
struct PicturePiece {
    SDL_Rect rect;  // texture pixels
    bool opaque;
};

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
        // Blits left out because opaque pieces drawn later hide them.
        int culled = 0;
        // Output pixels drawn anew this frame (the rest came from the kept layer).
        long long redrawnPixels = 0;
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
    // Clears the current render target of outputWidth x outputHeight pixels (black bars)
    // and draws every active canvas into it.
    Stats Draw(const engine::World& world, int outputWidth, int outputHeight);
    // Drops every cached picture (the renderer is about to change).
    void ClearCache();

    SDL_Renderer* renderer() const { return mRenderer; }

private:
    // One drawing call, recorded so that a frame can be compared with the last
    // one and drawn in part.
    using Piece = PicturePiece;
    struct DrawItem {
        enum class Kind : std::uint8_t { Fill, Copy, CopyEx, Geometry };
        Kind kind = Kind::Fill;
        bool clear = false;
        bool hasSrc = false;
        // How the texture splits into opaque and blended parts; null draws it whole.
        const std::vector<Piece>* pieces = nullptr;
        SDL_Texture* opaque = nullptr;  // the same pixels, copied unblended
        SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
        SDL_Color colour{};
        SDL_Texture* texture = nullptr;
        SDL_Rect src{};
        SDL_Rect dst{};
        SDL_FRect dstF{};
        double angle = 0.0;
        SDL_RendererFlip flip = SDL_FLIP_NONE;
        std::vector<SDL_Vertex> vertices;
        // What a texture shows when its pointer alone cannot tell (text images).
        std::size_t content = 0;
        // Output pixels the item may touch.
        SDL_Rect bounds{};
        bool SameAs(const DrawItem& o) const;
        // Drawn inside a clip rectangle, the pixels inside it are those of a full draw.
        bool ClipExact() const;
    };
    struct Baking {
        SDL_Texture* texture = nullptr;
        std::vector<Piece> pieces;  // empty: drawn whole
        SDL_Texture* opaque = nullptr;
    };
    struct Frame;
    // Where the nine parts of a sliced picture come from and go: x and y edges
    // of the picture, then of the drawn box.
    struct Slices {
        int srcX[4], srcY[4];
        int dstX[4], dstY[4];
    };
    void PushSliced(SDL_Texture* texture, const int srcX[4], const int srcY[4], const engine::ui::Affine& m,
                    const engine::ui::Rect& r, const engine::ui::SliceBorder& border);
    void DrawNode(engine::GameObject& node, const NodeSpace& space, float alpha, Frame& frame);
    SDL_Texture* Picture(const std::string& name);
    SDL_Texture* Placeholder();
    // A white disc-cornered square of 2 x radius pixels: the four corners of a box.
    SDL_Texture* Corners(int radius);
    bool DrawRoundedBox(const engine::ui::Affine& m, const engine::ui::Rect& r, SDL_Color colour);
    // The software renderer blends an unscaled, untinted texture several times
    // faster than it scales or tints one, so a static screen draws from copies
    // made at the drawn size and tint. Null when the picture cannot be baked.
    const Baking* Baked(const std::string& picture, int width, int height, engine::Color tint, int radius,
                        const Slices* slices = nullptr);
    static DrawItem TextureItem(DrawItem::Kind kind, SDL_Texture* texture, const SDL_Rect* src);
    void PushCopy(SDL_Texture* texture, const SDL_Rect* src, const SDL_Rect& dst,
                  const std::vector<Piece>* pieces = nullptr);
    void PushCopyF(SDL_Texture* texture, const SDL_Rect* src, const engine::ui::Affine& m, const engine::ui::Rect& r,
                   std::size_t content = 0);
    void PushFill(const SDL_Rect& rect, SDL_Color colour, SDL_BlendMode blend);
    void Execute(const DrawItem& item, std::uint64_t pieces);
    // Which pieces of each item are still seen under the opaque ones drawn later (bit 0 alone: the whole item).
    void Cull(const SDL_Rect& clip, Stats& stats);
    void Present(Stats& stats);
    // The boxes of the output that differ from the kept frame.
    std::vector<SDL_Rect> Damage(const SDL_Rect& output) const;
    bool EnsureLayer();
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
    std::unordered_map<std::string, Baking> mBaked;
    Options mOptions;
    std::vector<DrawItem> mItems, mLastItems;
    std::vector<std::uint64_t> mPieces;
    std::vector<SDL_Rect> mCovers, mFragments, mScratch, mNear;
    // The covers by cells of the output, so a piece is tested against its neighbours only.
    std::vector<std::vector<int>> mCoverCells;
    std::vector<unsigned> mCoverStamp;
    unsigned mStamp = 0;
    int mCellsX = 0, mCellsY = 0;
    void AddCover(const SDL_Rect& r);
    bool IsCovered(const SDL_Rect& r);
    SDL_Texture* mLayer = nullptr;
    bool mLayerValid = false;
    bool mToldNoTextDrawer = false;
};

}  // namespace platform::sdl
