/*
 * Draws a world into a memory surface through SDL's software renderer, so the image can be saved
 * as a PNG or its colours counted. Create builds surface, renderer and UiRenderer in that order,
 * each resting on the one before, and the destructor goes the other way.
 */
#include "platform/sdl/Offscreen.hpp"

#include <SDL_image.h>

#include <unordered_set>

namespace platform::sdl {

std::unique_ptr<OffscreenTarget> OffscreenTarget::Create(int width, int height, const std::filesystem::path& assetDir,
                                                         std::string& error) {
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192) {
        error = "image size " + std::to_string(width) + " x " + std::to_string(height) + " is out of range";
        return nullptr;
    }
    // Smooth scaling of pictures, as on the device.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    // The constructor is private, so make_unique cannot reach it. On the early returns below, the
    // destructor frees what was made so far.
    auto target = std::unique_ptr<OffscreenTarget>(new OffscreenTarget());
    target->mSurface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!target->mSurface) {
        error = std::string("no memory surface: ") + SDL_GetError();
        return nullptr;
    }
    target->mRenderer = SDL_CreateSoftwareRenderer(target->mSurface);
    if (!target->mRenderer) {
        error = std::string("no software renderer: ") + SDL_GetError();
        return nullptr;
    }
    SDL_SetRenderDrawBlendMode(target->mRenderer, SDL_BLENDMODE_BLEND);
    target->mUi = std::make_unique<UiRenderer>(target->mRenderer, assetDir);
    return target;
}

OffscreenTarget::~OffscreenTarget() {
    mUi.reset();  // its textures belong to the renderer
    if (mRenderer) SDL_DestroyRenderer(mRenderer);
    // Freed last, because the renderer draws into its pixels.
    if (mSurface) SDL_FreeSurface(mSurface);
}

UiRenderer::Stats OffscreenTarget::Render(const engine::World& world) {
    UiRenderer::Stats stats = mUi->Draw(world, mSurface->w, mSurface->h);
    // SDL may queue drawing commands; the flush gets them into the surface before it is read.
    SDL_RenderFlush(mRenderer);
    return stats;
}

bool OffscreenTarget::SavePng(const std::filesystem::path& path, std::string& error) const {
    std::error_code ec;
    // The error code is not looked at: a missing directory shows up as a failed write below.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    if (IMG_SavePNG(mSurface, path.string().c_str()) != 0) {
        error = "cannot write " + path.string() + ": " + IMG_GetError();
        return false;
    }
    return true;
}

int OffscreenTarget::DistinctColours(int limit) const {
    std::unordered_set<Uint32> colours;
    SDL_LockSurface(mSurface);
    for (int y = 0; y < mSurface->h; ++y) {
        // Rows are found through the pitch, which may exceed width times 4.
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(mSurface->pixels) + y * mSurface->pitch);
        for (int x = 0; x < mSurface->w; ++x) {
            colours.insert(row[x]);
            // Stops at the limit, so a colourful image is not read to its end.
            if (static_cast<int>(colours.size()) >= limit) {
                SDL_UnlockSurface(mSurface);
                return limit;
            }
        }
    }
    SDL_UnlockSurface(mSurface);
    return static_cast<int>(colours.size());
}

}  // namespace platform::sdl
