#pragma once
#include <SDL.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/sdl/UiRenderer.hpp"

namespace platform::sdl {

// SDL's software renderer over a memory surface: no display, no video driver,
// and the same pixels on every machine. Screenshots, tests and benchmarks use it.
class OffscreenTarget {
public:
    static std::unique_ptr<OffscreenTarget> Create(int width, int height, const std::filesystem::path& assetDir,
                                                   std::string& error);
    ~OffscreenTarget();
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    UiRenderer& ui() { return *mUi; }
    SDL_Renderer* renderer() const { return mRenderer; }
    SDL_Surface* surface() const { return mSurface; }
    int width() const { return mSurface->w; }
    int height() const { return mSurface->h; }

    // Clears to the bar colour and draws the world's canvases.
    UiRenderer::Stats Render(const engine::World& world);
    bool SavePng(const std::filesystem::path& path, std::string& error) const;
    // Distinct colours in the image, counted up to limit (enough to tell a blank frame).
    int DistinctColours(int limit = 1024) const;

private:
    OffscreenTarget() = default;
    SDL_Surface* mSurface = nullptr;
    SDL_Renderer* mRenderer = nullptr;
    std::unique_ptr<UiRenderer> mUi;
};

}  // namespace platform::sdl
