#pragma once
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/ui/RectTransform.hpp"

namespace platform::sdl {

// A part of a baked picture: copied as it is where fully opaque, blended elsewhere.
struct PicturePiece {
    SDL_Rect rect;  // texture pixels
    bool opaque;
};

// Rectangles of output pixels.
SDL_Rect Intersect(const SDL_Rect& a, const SDL_Rect& b);
bool Empty(const SDL_Rect& r);
SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b);
bool SameRect(const SDL_Rect& a, const SDL_Rect& b);
// Around points in output pixels, with a pixel to spare for smoothing.
SDL_Rect BoundsOf(const engine::Vector2* points, std::size_t count);
bool ClipExactSize(SDL_Texture* texture, const SDL_Rect& dst);
// Two borders along one axis, shrunk together when the length cannot hold both.
void FitBorders(float length, float& a, float& b);
// The four edges of a sliced axis in whole pixels: start, the two inner borders, end.
void SliceEdges(int length, float a, float b, int out[4]);

// One drawing call, recorded so that a frame can be compared with the last
// one and drawn in part.
struct DrawItem {
    enum class Kind : std::uint8_t { Fill, Copy, CopyEx, Geometry };
    Kind kind = Kind::Fill;
    bool clear = false;
    bool hasSrc = false;
    // How the texture splits into opaque and blended parts; null draws it whole.
    const std::vector<PicturePiece>* pieces = nullptr;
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
    // Nothing seen through it: an unblended fill or copy of whole texture pixels.
    bool Opaque() const;
};

// Which parts of an item to draw: bit 0 alone for the whole item, else one
// bit per piece of a split picture.
inline constexpr std::uint64_t kWholeItem = 1u;

// The drawing calls of one frame, in order, over an output of a known size.
class DrawList {
public:
    // software: the renderer cuts float boxes to whole pixels itself, so they are
    // recorded whole (then they can be compared, clipped and culled).
    void Begin(int outputWidth, int outputHeight, bool software);
    std::vector<DrawItem>& items() { return mItems; }
    const std::vector<DrawItem>& items() const { return mItems; }
    int outputWidth() const { return mOutputW; }
    int outputHeight() const { return mOutputH; }
    SDL_Rect output() const { return {0, 0, mOutputW, mOutputH}; }

    // The clear waits for the first drawing: a first box that covers the whole
    // output opaque makes it unnecessary (a full-screen memset saved per frame).
    void BeforeDrawing(const SDL_Rect* opaqueCover = nullptr);

    void PushFill(const SDL_Rect& rect, SDL_Color colour, SDL_BlendMode blend);
    void PushCopy(SDL_Texture* texture, const SDL_Rect* src, const SDL_Rect& dst,
                  const std::vector<PicturePiece>* pieces = nullptr);
    // Draws the source part of a texture over a local rectangle mapped by m.
    void PushCopyF(SDL_Texture* texture, const SDL_Rect* src, const engine::ui::Affine& m, const engine::ui::Rect& r,
                   std::size_t content = 0);
    // The nine parts of a sliced picture as nine copies.
    void PushSliced(SDL_Texture* texture, const int srcX[4], const int srcY[4], const engine::ui::Affine& m,
                    const engine::ui::Rect& r, float left, float right, float top, float bottom);
    void Push(DrawItem item) { mItems.push_back(std::move(item)); }

    // The same calls, item by item, as another frame's.
    bool SameAs(const DrawList& other) const;
    void Swap(DrawList& other) {
        mItems.swap(other.mItems);
        std::swap(mOutputW, other.mOutputW);
        std::swap(mOutputH, other.mOutputH);
    }
    void Clear() { mItems.clear(); }

private:
    // A copy of a texture as it is set up now: its tint, alpha and blend mode are
    // part of what the frame draws, so changes to them mark the item as changed.
    static DrawItem TextureItem(DrawItem::Kind kind, SDL_Texture* texture, const SDL_Rect* src);

    std::vector<DrawItem> mItems;
    bool mClearPending = false;
    bool mSoftware = false;
    int mOutputW = 0, mOutputH = 0;
};

// Runs one item (the pieces of it that pieces marks) on the renderer's target.
void Execute(SDL_Renderer* renderer, const DrawItem& item, std::uint64_t pieces, bool splitPictures);

}  // namespace platform::sdl
