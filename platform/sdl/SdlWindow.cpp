#include "platform/sdl/SdlWindow.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/Application.hpp"

#include "engine/Input.hpp"
#include "engine/Log.hpp"
#include "engine/Screen.hpp"
#include "engine/ui/EventSystem.hpp"

namespace platform::sdl {

double FrameClock::NowSeconds() {
    Uint64 now = SDL_GetPerformanceCounter();
    if (mLast != 0) {
        double step = static_cast<double>(now - mLast) / static_cast<double>(SDL_GetPerformanceFrequency());
        mNow += std::clamp(step, 0.0, kMaxStep);
    }
    mLast = now;
    return mNow;
}

bool DisplayAvailable(std::string& why) {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0)) {
        why = std::string("SDL_VIDEODRIVER is ") + driver;
        return false;
    }
#if defined(__linux__)
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((!x || !*x) && (!wayland || !*wayland)) {
        why = "neither DISPLAY nor WAYLAND_DISPLAY is set";
        return false;
    }
#endif
    return true;
}

std::unique_ptr<SdlWindow> SdlWindow::Open(const WindowOptions& options, std::string& error) {
    // Touches arrive as fingers only; SDL's mouse copies of them would tap twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    auto window = std::unique_ptr<SdlWindow>(new SdlWindow());
    window->mWindow = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                       options.width, options.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window->mWindow) {
        error = SDL_GetError();
        return nullptr;
    }
    window->mRenderer = SDL_CreateRenderer(window->mWindow, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC |
                                                                    SDL_RENDERER_TARGETTEXTURE);
    if (!window->mRenderer) {
        // Some machines only have the software renderer; slower, still fine.
        window->mRenderer = SDL_CreateRenderer(window->mWindow, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!window->mRenderer) {
        error = SDL_GetError();
        return nullptr;
    }
    SDL_SetRenderDrawBlendMode(window->mRenderer, SDL_BLENDMODE_BLEND);
    window->mUi = std::make_unique<UiRenderer>(window->mRenderer, options.assetDir);
    int w = 0, h = 0;
    window->DrawableSize(w, h);
    engine::Screen::SetScreenSize(w, h);
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(window->mRenderer, &info);
    engine::Log::Info("window " + std::to_string(w) + " x " + std::to_string(h) + " pixels on " +
                      (info.name ? info.name : "?") + " (" + SDL_GetCurrentVideoDriver() + ")");
    return window;
}

SdlWindow::~SdlWindow() {
    mUi.reset();
    if (mTarget) SDL_DestroyTexture(mTarget);
    if (mRenderer) SDL_DestroyRenderer(mRenderer);
    if (mWindow) SDL_DestroyWindow(mWindow);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void SdlWindow::DrawableSize(int& width, int& height) const {
    if (SDL_GetRendererOutputSize(mRenderer, &width, &height) != 0) SDL_GetWindowSize(mWindow, &width, &height);
}

void SdlWindow::QueuePointer(engine::PointerEvent::Kind kind, float windowX, float windowY, float wheel) {
    int ww = 1, wh = 1, pw = 1, ph = 1;
    SDL_GetWindowSize(mWindow, &ww, &wh);
    DrawableSize(pw, ph);
    // Mouse positions are in window points; the letterbox is in drawable pixels.
    float px = windowX * static_cast<float>(pw) / static_cast<float>(std::max(ww, 1));
    float py = windowY * static_cast<float>(ph) / static_cast<float>(std::max(wh, 1));
    engine::Input::QueuePointer({kind, Letterbox::Fit(pw, ph).ToReference(px, py), wheel});
}

void SdlWindow::QueueFinger(engine::PointerEvent::Kind kind, float normalizedX, float normalizedY) {
    int pw = 1, ph = 1;
    DrawableSize(pw, ph);
    engine::Input::QueuePointer(
        {kind, Letterbox::Fit(pw, ph).ToReference(normalizedX * static_cast<float>(pw), normalizedY * static_cast<float>(ph))});
}

bool SdlWindow::PumpEvents() {
    using Kind = engine::PointerEvent::Kind;
    SDL_Event e;
    // The game's own exit (the answer to its exit question) ends the run like closing the window.
    bool open = !engine::Application::QuitRequested();
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: open = false; break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    int w = 0, h = 0;
                    DrawableSize(w, h);
                    engine::Screen::SetScreenSize(w, h);
                }
                break;
            case SDL_KEYDOWN:
                if (!e.key.repeat && (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)) {
                    engine::Input::QueueKeyDown(engine::KeyCode::Escape);
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
                    QueuePointer(Kind::Down, static_cast<float>(e.button.x), static_cast<float>(e.button.y));
                }
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
                    QueuePointer(Kind::Up, static_cast<float>(e.button.x), static_cast<float>(e.button.y));
                }
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID && (e.motion.state & SDL_BUTTON_LMASK)) {
                    QueuePointer(Kind::Move, static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
                }
                break;
            case SDL_MOUSEWHEEL:
                if (e.wheel.which != SDL_TOUCH_MOUSEID && e.wheel.y != 0) {
                    // The wheel turns whatever list is under the resting mouse.
                    int mx = 0, my = 0;
                    SDL_GetMouseState(&mx, &my);
                    float notches = static_cast<float>(e.wheel.y);
                    if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
                    QueuePointer(Kind::Wheel, static_cast<float>(mx), static_cast<float>(my), notches);
                }
                break;
            // One finger drives the pointer, as with multi-touch turned off.
            case SDL_FINGERDOWN:
                if (!mFingerDown) {
                    mFingerDown = true;
                    mFinger = e.tfinger.fingerId;
                    QueueFinger(Kind::Down, e.tfinger.x, e.tfinger.y);
                }
                break;
            case SDL_FINGERMOTION:
                if (mFingerDown && e.tfinger.fingerId == mFinger) QueueFinger(Kind::Move, e.tfinger.x, e.tfinger.y);
                break;
            case SDL_FINGERUP:
                if (mFingerDown && e.tfinger.fingerId == mFinger) {
                    mFingerDown = false;
                    QueueFinger(Kind::Up, e.tfinger.x, e.tfinger.y);
                }
                break;
            default: break;
        }
    }
    return open;
}

SDL_Texture* SdlWindow::RenderTarget(int width, int height) {
    if (mTarget && mTargetW == width && mTargetH == height) return mTarget;
    if (mTarget) SDL_DestroyTexture(mTarget);
    mTarget = SDL_CreateTexture(mRenderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    mTargetW = width;
    mTargetH = height;
    if (!mTarget) engine::Log::Warning(std::string("no render target, drawing at full size: ") + SDL_GetError());
    return mTarget;
}

void SdlWindow::Present(const engine::World& world) {
    int pw = 0, ph = 0;
    DrawableSize(pw, ph);
    // A lower render resolution (the graphics levels) draws small and scales up.
    int rw = engine::Screen::renderWidth();
    int rh = engine::Screen::renderHeight();
    bool scaled = rw > 0 && rh > 0 && (rw < pw || rh < ph);
    SDL_Texture* target = scaled ? RenderTarget(std::min(rw, pw), std::min(rh, ph)) : nullptr;
    if (target) {
        SDL_SetRenderTarget(mRenderer, target);
        mUi->Draw(world, mTargetW, mTargetH);
        SDL_SetRenderTarget(mRenderer, nullptr);
        SDL_SetRenderDrawColor(mRenderer, 0, 0, 0, 255);
        SDL_RenderClear(mRenderer);
        SDL_RenderCopy(mRenderer, target, nullptr, nullptr);
    } else {
        mUi->Draw(world, pw, ph);
    }
    SDL_RenderPresent(mRenderer);
}

int RunMainLoop(engine::World& world, SdlWindow& window, const std::function<void()>& afterFirstFrame) {
    bool first = true;
    while (window.PumpEvents()) {
        engine::ui::EventSystem::ProcessFrameInput(world);
        world.Step();
        window.Present(world);
        if (first && afterFirstFrame) afterFirstFrame();
        first = false;
    }
    return 0;
}

}  // namespace platform::sdl
