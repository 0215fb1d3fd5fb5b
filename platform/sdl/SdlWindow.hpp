#pragma once
#include <SDL.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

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

// Frame time from the performance counter, each step clamped so a stall
// (a dragged window, a debugger) does not become one giant frame.
class FrameClock final : public engine::IClockSource {
public:
    static constexpr double kMaxStep = 0.1;
    double NowSeconds() override;

private:
    Uint64 mLast = 0;
    double mNow = 0.0;
};

// A resizable, high-DPI window with a vsynced renderer.
class SdlWindow {
public:
    // Null with the reason when no window can be opened (no display).
    static std::unique_ptr<SdlWindow> Open(const WindowOptions& options, std::string& error);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    UiRenderer& ui() { return *mUi; }
    // Window events into engine::Input; false once the player closed the window.
    bool PumpEvents();
    // Draws the tree at the render resolution the game asked for and shows it.
    void Present(const engine::World& world);
    void DrawableSize(int& width, int& height) const;

private:
    SdlWindow() = default;
    void QueuePointer(engine::PointerEvent::Kind kind, float windowX, float windowY, float wheel = 0.0f);
    void QueueFinger(engine::PointerEvent::Kind kind, float normalizedX, float normalizedY);
    SDL_Texture* RenderTarget(int width, int height);

    SDL_Window* mWindow = nullptr;
    SDL_Renderer* mRenderer = nullptr;
    SDL_Texture* mTarget = nullptr;
    int mTargetW = 0, mTargetH = 0;
    std::unique_ptr<UiRenderer> mUi;
    SDL_FingerID mFinger = 0;
    bool mFingerDown = false;
};

// True when a window could be shown; otherwise why not.
bool DisplayAvailable(std::string& why);

// Runs frames until the window closes: events, input routing, World::Step, drawing.
// afterFirstFrame runs once, when the first frame's start-up (the load pass) is done.
int RunMainLoop(engine::World& world, SdlWindow& window, const std::function<void()>& afterFirstFrame = {});

}  // namespace platform::sdl
