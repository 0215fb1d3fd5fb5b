#pragma once
#include <SDL.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "engine/Clock.hpp"
#include "engine/Input.hpp"
#include "engine/World.hpp"
#include "platform/sdl/UiRenderer.hpp"

namespace platform::sdl {

struct WindowOptions {
    int width = 540;  // window points; the reference space is letterboxed into them
    int height = 960;
    std::string title = "Doranik";
    std::filesystem::path assetDir;
};

// Frame time from the performance counter. It runs on through sleeps; the world
// clamps a stall (a dragged window, a debugger) and counts a sleep in full.
class FrameClock final : public engine::IClockSource {
public:
    double NowSeconds() override;

private:
    Uint64 mStart = 0;
};

// A resizable, high-DPI window. The renderer is the GPU's, vsynced, unless GL
// would only be rasterised on the CPU (no direct rendering, as under Xvfb):
// then SDL's software renderer, whose kept layer redraws only what changed, is
// far cheaper. SDL_RENDER_DRIVER still chooses when set.
class SdlWindow {
public:
    // Null with the reason when no window can be opened (no display).
    static std::unique_ptr<SdlWindow> Open(const WindowOptions& options, std::string& error);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    UiRenderer& ui() { return *mUi; }
    SDL_Window* handle() const { return mWindow; }
    SDL_Renderer* renderer() const { return mRenderer; }
    // Window events into engine::Input; false once the player closed the window.
    bool PumpEvents();
    // True once since the last call when an event wants a frame (input, a resize,
    // the window shown again); pointer moves with no button held do not.
    bool TakeWake() { return std::exchange(mWake, false); }
    // Sleeps until an event arrives or the seconds have passed.
    void WaitForEvent(double seconds);
    // Draws the tree at the render resolution the game asked for and shows it,
    // unless nothing on screen changed (then the window keeps its last frame).
    // True when a frame was shown.
    bool Present(const engine::World& world);
    void DrawableSize(int& width, int& height) const;
    bool vsync() const { return mVsync; }
    // Frames shown since the window opened.
    long long presentedFrames() const { return mPresented; }
    // A frame showed something moving drawn roughly; the next one should be drawn.
    bool wantsRedraw() const { return mRedraw; }
    const char* rendererName() const { return mRendererName.c_str(); }

private:
    SdlWindow() = default;
    void QueuePointer(engine::PointerEvent::Kind kind, float windowX, float windowY, float wheel = 0.0f);
    void QueueFinger(engine::PointerEvent::Kind kind, float normalizedX, float normalizedY);
    SDL_Texture* RenderTarget(int width, int height);
    // The screen saver follows the game's never-sleep choice.
    void ApplySleep();

    SDL_Window* mWindow = nullptr;
    SDL_Renderer* mRenderer = nullptr;
    SDL_Texture* mTarget = nullptr;
    int mTargetW = 0, mTargetH = 0;
    std::unique_ptr<UiRenderer> mUi;
    SDL_FingerID mFinger = 0;
    bool mFingerDown = false;
    bool mKeptAwake = false;
    bool mWake = false;
    bool mOutputLost = true;  // the window no longer shows the last frame drawn
    bool mRedraw = false;
    bool mVsync = false;
    long long mPresented = 0;
    std::string mRendererName;
};

// How much of the window's drawable the picture is drawn at: the letterboxed
// picture is rendered at no more pixels than the render resolution gives it and
// scaled up evenly, so it keeps its aspect at any window size. 1 draws directly.
float RenderShare(int drawableWidth, int drawableHeight, int renderWidth, int renderHeight);

// True when a window could be shown; otherwise why not.
bool DisplayAvailable(std::string& why);

// Runs frames until the window closes: events, input routing, World::Step, drawing.
// afterFirstFrame runs once, when the first frame's start-up (the load pass) is done.
int RunMainLoop(engine::World& world, SdlWindow& window, const std::function<void()>& afterFirstFrame = {});

}  // namespace platform::sdl
