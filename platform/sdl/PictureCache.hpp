#pragma once
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/TextStyle.hpp"
#include "platform/sdl/DrawList.hpp"

namespace platform::sdl {

// Pictures from the asset directory (PNG), loaded once, and on the software
// renderer copies of them baked at the size and tint they are drawn at: it
// blends an unscaled, untinted texture several times faster than it scales or
// tints one.
class PictureCache {
public:
    struct Baking {
        SDL_Texture* texture = nullptr;
        std::vector<PicturePiece> pieces;  // empty: drawn whole
        SDL_Texture* opaque = nullptr;     // the same pixels, for the opaque pieces
    };
    // Where the nine parts of a sliced picture come from and go: x and y edges
    // of the picture, then of the drawn box.
    struct Slices {
        int srcX[4], srcY[4];
        int dstX[4], dstY[4];
    };

    // Baked copies past this many screens' worth of pixels go, least recently
    // drawn first (never one drawn in the current frame): enough to keep a level's
    // tiles in every tint they take, not every size an animation passed through.
    static constexpr std::size_t kBakedBudgetScreens = 6;
    // Pictures decoded for baking are held while a frame bakes, up to this many bytes.
    static constexpr std::size_t kSourcesInFrameBytes = 2u << 20;
    // Pictures' own textures past this many bytes go, if not drawn in the current
    // frame (software renderer only: there they serve unbaked draws alone).
    static constexpr std::size_t kUnbakedBudgetBytes = 1u << 20;

    PictureCache(SDL_Renderer* renderer, std::filesystem::path assetDir, bool software);
    ~PictureCache();
    PictureCache(const PictureCache&) = delete;
    PictureCache& operator=(const PictureCache&) = delete;

    // Null for a picture that is missing (said once in the log). On the software
    // renderer made only for what is drawn unbaked (turned, faded, cut by a fill).
    SDL_Texture* Picture(const std::string& name);
    // The picture's size in pixels; false when it is missing.
    bool Size(const std::string& name, int& width, int& height);
    // A white rounded square: the stand-in for a missing picture.
    SDL_Texture* Placeholder();
    // A white disc-cornered square of 2 x radius pixels: the four corners of a box.
    SDL_Texture* Corners(int radius);
    // The picture (empty: the rounded placeholder box) drawn at width x height in
    // tint, for the image owner. Null when it cannot be baked, and while the
    // owner changes size from frame to frame (an animation): a copy per frame of
    // it would cost more than it saves, so it is drawn scaled until it settles.
    const Baking* Baked(const void* owner, const std::string& picture, int width, int height, engine::Color tint,
                        int radius, const Slices* slices = nullptr);
    // A frame of outputPixels has been drawn with the copies asked for since the last call.
    void EndFrame(std::size_t outputPixels);
    // True when some image of the frame was drawn scaled because it was still
    // moving; a frame drawn once it stands still shows it baked.
    bool provisional() const { return mProvisional; }
    // Drops everything (the renderer is about to change).
    void Clear();

    std::size_t bakedBytes() const { return mBakedBytes; }
    std::size_t bakedCount() const { return mBaked.size(); }

private:
    struct Entry {
        Baking baking;
        std::size_t bytes = 0;
        std::uint64_t lastFrame = 0;
    };
    struct OwnerSize {
        int width = 0, height = 0;
        std::uint64_t frame = 0;
    };
    // The picture's pixels in the layout bakes are made in (software renderer
    // only; kept until the frame ends).
    SDL_Surface* SourcePixels(const std::string& name);
    void DropSources();
    void TrimSources(std::size_t keepBytes);
    static std::size_t Bytes(const SDL_Surface* surface);
    void Evict(std::size_t bakedBudget);

    SDL_Renderer* mRenderer;
    std::filesystem::path mAssetDir;
    bool mSoftware;
    struct LoadedPicture {
        SDL_Texture* texture = nullptr;
        std::size_t bytes = 0;
        std::uint64_t lastFrame = 0;
    };
    std::unordered_map<std::string, LoadedPicture> mPictures;
    std::size_t mPictureBytes = 0;
    SDL_Texture* mPlaceholder = nullptr;
    std::unordered_map<int, SDL_Texture*> mCorners;
    std::vector<std::pair<std::string, SDL_Surface*>> mSources;  // oldest first
    std::unordered_map<std::string, std::pair<int, int>> mSizes;
    std::unordered_map<std::string, Entry> mBaked;
    std::size_t mBakedBytes = 0;
    std::unordered_map<const void*, OwnerSize> mOwners;
    std::uint64_t mFrame = 1;
    bool mProvisional = false;
};

}  // namespace platform::sdl
