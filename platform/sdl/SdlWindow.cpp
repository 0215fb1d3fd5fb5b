/*
 * Opens the SDL window and its renderer, turns SDL events into the engine's input queue, draws the
 * world and runs the main loop. The loop pumps events, sleeps until input or the world's next
 * frame is due, then handles input, steps the world and presents it. Two flags link these steps:
 * mWake says that an event deserves a frame, mOutputLost that what was last shown can no longer be
 * relied on. Pointer positions go through the same letterbox fit of the drawable, so input lines
 * up with the picture at any window size.
 */
#include "platform/sdl/SdlWindow.hpp"

#include <SDL_syswm.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#if defined(SDL_VIDEO_DRIVER_X11) && defined(DORANIK_HAVE_X11)
#include <X11/Xlib.h>
#endif
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/Application.hpp"

#include "engine/Input.hpp"
#include "engine/Log.hpp"
#include "engine/Screen.hpp"
#include "engine/ui/EventSystem.hpp"

namespace platform::sdl {

// The first call starts the clock and returns 0; a zero mStart means it has not started. Two
// clocks therefore have different origins, and their times cannot be compared.
double FrameClock::NowSeconds() {
    const Uint64 now = SDL_GetPerformanceCounter();
    if (mStart == 0) mStart = now;
    return static_cast<double>(now - mStart) / static_cast<double>(SDL_GetPerformanceFrequency());
}

// The share of the drawable's width and height to render at, so that the picture gets no larger
// than it would in the render size. With a letterbox scale of 2.0 for the drawable and 1.5 for the
// render size it is 0.75. It never exceeds 1, and a size of zero or less on either side means full
// size.
float RenderShare(int drawableWidth, int drawableHeight, int renderWidth, int renderHeight) {
    if (renderWidth <= 0 || renderHeight <= 0 || drawableWidth <= 0 || drawableHeight <= 0) return 1.0f;
    const float picture = Letterbox::Fit(drawableWidth, drawableHeight).scale;
    const float budget = Letterbox::Fit(renderWidth, renderHeight).scale;
    return std::min(1.0f, budget / picture);
}

namespace {

// GL on a display without direct rendering (no DRI, as Xvfb or a remote X) is
// rasterised on the CPU, a full frame at a time.
bool GlWouldBeSoftware(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11) && defined(DORANIK_HAVE_X11)
    SDL_SysWMinfo info;
    // SDL compares this version with its own before filling the struct, so it has to be set before
    // the call below.
    SDL_VERSION(&info.version);
    // Without an X11 window there is nothing to ask, and the choice of renderer stays with SDL.
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 || !info.info.x11.display) return false;
    int opcode = 0, event = 0, error = 0;
    Display* display = info.info.x11.display;
    // Either extension is enough for direct rendering, so only the absence of both counts as
    // software.
    return !XQueryExtension(display, "DRI3", &opcode, &event, &error) &&
           !XQueryExtension(display, "DRI2", &opcode, &event, &error);
#else
    (void)window;
    return false;
#endif
}

}  // namespace

// Looks at the environment alone and opens nothing. why is written only when the answer is false.
bool DisplayAvailable(std::string& why) {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0)) {
        why = std::string("SDL_VIDEODRIVER is ") + driver;
        return false;
    }
#if defined(__linux__)
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as unset.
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
    // The other direction as well: a mouse click must not also arrive as a finger.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Linear filtering for scaled textures. SDL reads this hint when a texture is created, so it
    // is set before there are any.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    // Delivers Android's back button as SDLK_AC_BACK, which PumpEvents turns into Escape, instead
    // of letting the system act on it.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    // Made only once the subsystems are up, because its destructor shuts them down. From here on
    // an early return cleans up through it, whatever has been created so far.
    auto window = std::unique_ptr<SdlWindow>(new SdlWindow());
    window->mWindow = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                       options.width, options.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window->mWindow) {
        error = SDL_GetError();
        return nullptr;
    }
    // Has to sit between the two creations: the test needs the window, and SDL reads the driver
    // hint when the renderer is made.
    if (GlWouldBeSoftware(window->mWindow)) {
        // The environment's SDL_RENDER_DRIVER, when set, wins over this.
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    // Tried from the most wanted to the least: accelerated with vsync and render targets, then
    // whatever SDL picks, then software by name. Only the last failure is reported.
    window->mRenderer = SDL_CreateRenderer(window->mWindow, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC |
                                                                    SDL_RENDERER_TARGETTEXTURE);
    if (!window->mRenderer) window->mRenderer = SDL_CreateRenderer(window->mWindow, -1, 0);
    if (!window->mRenderer) {
        // Some machines only have the software renderer; slower, still fine.
        window->mRenderer = SDL_CreateRenderer(window->mWindow, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!window->mRenderer) {
        error = SDL_GetError();
        return nullptr;
    }
    SDL_SetRenderDrawBlendMode(window->mRenderer, SDL_BLENDMODE_BLEND);
    // SDL keeps the display lit by itself; until the game asks for that, the desktop's own setting holds.
    window->mKeptAwake = !engine::Screen::neverSleep();
    // mKeptAwake was just set to the opposite of what is wanted, so this call cannot return early
    // and SDL is told for certain.
    window->ApplySleep();
    window->mUi = std::make_unique<UiRenderer>(window->mRenderer, options.assetDir);
    int w = 0, h = 0;
    window->DrawableSize(w, h);
    // PumpEvents updates the size only when it changes, so the first one is set here.
    engine::Screen::SetScreenSize(w, h);
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(window->mRenderer, &info);
    // SDL says a software renderer is vsynced when it only simulates it; the loop paces that one itself.
    window->mVsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0 && (info.flags & SDL_RENDERER_SOFTWARE) == 0;
    window->mRendererName = info.name ? info.name : "?";
    engine::Log::Info("window " + std::to_string(w) + " x " + std::to_string(h) + " pixels on " +
                      (info.name ? info.name : "?") + " (" + SDL_GetCurrentVideoDriver() + ")");
    return window;
}

// The UI and the target go before the renderer: SDL destroys a renderer's textures along with it,
// and freeing them afterwards would touch dead memory.
SdlWindow::~SdlWindow() {
    mUi.reset();
    if (mTarget) SDL_DestroyTexture(mTarget);
    if (mRenderer) SDL_DestroyRenderer(mRenderer);
    if (mWindow) SDL_DestroyWindow(mWindow);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// Size in pixels; if the renderer cannot tell, the window's size in points stands in.
void SdlWindow::DrawableSize(int& width, int& height) const {
    if (SDL_GetRendererOutputSize(mRenderer, &width, &height) != 0) SDL_GetWindowSize(mWindow, &width, &height);
}

// In a window 800 points wide with 1600 pixels, x = 100 becomes pixel 200 before the letterbox
// maps it to reference coordinates. The lower bound of 1 keeps a window without extent from
// dividing by zero.
void SdlWindow::QueuePointer(engine::PointerEvent::Kind kind, float windowX, float windowY, float wheel) {
    int ww = 1, wh = 1, pw = 1, ph = 1;
    SDL_GetWindowSize(mWindow, &ww, &wh);
    DrawableSize(pw, ph);
    // Mouse positions are in window points; the letterbox is in drawable pixels.
    float px = windowX * static_cast<float>(pw) / static_cast<float>(std::max(ww, 1));
    float py = windowY * static_cast<float>(ph) / static_cast<float>(std::max(wh, 1));
    engine::Input::QueuePointer({kind, Letterbox::Fit(pw, ph).ToReference(px, py), wheel});
}

// Finger positions are fractions of the window, so they scale straight to pixels: 0.5 of 1600 is
// 800.
void SdlWindow::QueueFinger(engine::PointerEvent::Kind kind, float normalizedX, float normalizedY) {
    int pw = 1, ph = 1;
    DrawableSize(pw, ph);
    engine::Input::QueuePointer(
        {kind, Letterbox::Fit(pw, ph).ToReference(normalizedX * static_cast<float>(pw), normalizedY * static_cast<float>(ph))});
}

// SDL is called only when the wish has changed, which makes this cheap enough for every
// PumpEvents.
void SdlWindow::ApplySleep() {
    const bool awake = engine::Screen::neverSleep();
    if (awake == mKeptAwake) return;
    mKeptAwake = awake;
    if (awake) {
        SDL_DisableScreenSaver();
    } else {
        SDL_EnableScreenSaver();
    }
}

// Empties the event queue and returns false when the run should end. A quit does not cut the loop
// short; events queued behind it are still handled.
bool SdlWindow::PumpEvents() {
    using Kind = engine::PointerEvent::Kind;
    ApplySleep();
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
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                    e.window.event == SDL_WINDOWEVENT_SHOWN || e.window.event == SDL_WINDOWEVENT_RESTORED) {
                    mOutputLost = true;
                    mWake = true;
                }
                break;
            case SDL_RENDER_TARGETS_RESET:
            case SDL_RENDER_DEVICE_RESET:
                // Target textures lost what they held: the kept frame is gone too.
                mUi->SetOptions(mUi->options());
                mOutputLost = true;
                mWake = true;
                break;
            case SDL_KEYDOWN:
                // Key repeats are skipped, so holding Escape counts as one press.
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
                // Movement counts only as a drag; hovering queues nothing.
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
                    // A flipped direction means SDL reports the amount negated, so -1 is turned
                    // back into 1.
                    if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
                    QueuePointer(Kind::Wheel, static_cast<float>(mx), static_cast<float>(my), notches);
                }
                break;
            // With multi-touch off only the first finger down drives the pointer until it lifts;
            // with it on every finger does.
            case SDL_FINGERDOWN:
                if (!mFingerDown) {
                    mFingerDown = true;
                    mFinger = e.tfinger.fingerId;
                    QueueFinger(Kind::Down, e.tfinger.x, e.tfinger.y);
                } else if (engine::Input::multiTouchEnabled()) {
                    QueueFinger(Kind::Down, e.tfinger.x, e.tfinger.y);
                }
                break;
            case SDL_FINGERMOTION:
                if ((mFingerDown && e.tfinger.fingerId == mFinger) || engine::Input::multiTouchEnabled()) {
                    QueueFinger(Kind::Move, e.tfinger.x, e.tfinger.y);
                }
                break;
            case SDL_FINGERUP:
                // Only the finger that took the slot frees it. With multi-touch off, a second
                // finger still resting when the first lifts does not take over: its moves are
                // ignored until a new finger goes down.
                if (mFingerDown && e.tfinger.fingerId == mFinger) {
                    mFingerDown = false;
                    QueueFinger(Kind::Up, e.tfinger.x, e.tfinger.y);
                } else if (engine::Input::multiTouchEnabled()) {
                    QueueFinger(Kind::Up, e.tfinger.x, e.tfinger.y);
                }
                break;
            default: break;
        }
        // Decides separately what is worth a frame. It is broader than what was queued, as a right
        // click wakes the loop too, but hovering does not, so a mouse crossing the window causes
        // no drawing.
        switch (e.type) {
            case SDL_KEYDOWN:
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
            case SDL_MOUSEWHEEL:
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: mWake = true; break;
            case SDL_MOUSEMOTION:
                if (e.motion.state & SDL_BUTTON_LMASK) mWake = true;
                break;
            default: break;
        }
    }
    if (!open) mWake = true;
    return open;
}

// Rounded up to whole milliseconds: 0.4 ms waits 1, where rounding down to 0 would make the caller
// spin. The negated test also turns away NaN, and an infinite wait is cut to the minute.
void SdlWindow::WaitForEvent(double seconds) {
    if (!(seconds > 0.0)) return;
    // Woken at least once a minute, so a changed wall clock is seen in time.
    const double ms = std::ceil(std::min(seconds, 60.0) * 1000.0);
    // With a null event SDL leaves what arrived in the queue, for PumpEvents to read.
    SDL_WaitEventTimeout(nullptr, static_cast<int>(ms));
}

// Reuses the texture while the size stays the same. Null when it cannot be created, which Present
// answers by drawing straight to the window.
SDL_Texture* SdlWindow::RenderTarget(int width, int height) {
    if (mTarget && mTargetW == width && mTargetH == height) return mTarget;
    if (mTarget) SDL_DestroyTexture(mTarget);
    mTarget = SDL_CreateTexture(mRenderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    mTargetW = width;
    mTargetH = height;
    if (!mTarget) engine::Log::Warning(std::string("no render target, drawing at full size: ") + SDL_GetError());
    return mTarget;
}

// Returns true only when a new picture reached the window. When the UI drew nothing, presenting is
// skipped and the window keeps what it shows.
bool SdlWindow::Present(const engine::World& world) {
    int pw = 0, ph = 0;
    DrawableSize(pw, ph);
    // A lower render resolution (the graphics levels) draws small and scales up evenly.
    const float share = RenderShare(pw, ph, engine::Screen::renderWidth(), engine::Screen::renderHeight());
    // Rounded, and at least one pixel: 1600 at a share of 0.75 gives 1200, and a tiny window still
    // gets a valid texture size.
    const int tw = std::max(1, static_cast<int>(std::lround(static_cast<float>(pw) * share)));
    const int th = std::max(1, static_cast<int>(std::lround(static_cast<float>(ph) * share)));
    SDL_Texture* target = share < 1.0f ? RenderTarget(tw, th) : nullptr;
    UiRenderer::Stats stats;
    if (target) {
        const bool targetKept = mTargetW == tw && mTargetH == th && !mOutputLost;
        SDL_SetRenderTarget(mRenderer, target);
        stats = mUi->Draw(world, mTargetW, mTargetH, targetKept);
        SDL_SetRenderTarget(mRenderer, nullptr);
        // If the window lost its content, the target is copied out again even when nothing in it
        // was redrawn.
        if (!stats.drawn && !mOutputLost) {
            mRedraw = stats.provisional;
            return false;
        }
        // The back buffer's content is undefined after a present, so it is cleared before the
        // copy.
        SDL_SetRenderDrawColor(mRenderer, 0, 0, 0, 255);
        SDL_RenderClear(mRenderer);
        SDL_RenderCopy(mRenderer, target, nullptr, nullptr);
    } else {
        stats = mUi->Draw(world, pw, ph, !mOutputLost);
        if (!stats.drawn) {
            mRedraw = stats.provisional;
            return false;
        }
    }
    SDL_RenderPresent(mRenderer);
    // Cleared only after a present; a return before this point leaves the loss on record for the
    // next call.
    mOutputLost = false;
    mRedraw = stats.provisional;
    ++mPresented;
    return true;
}

namespace {

// Pictures are big and short-lived (bakes, decoded sources): given their own
// mappings, their memory goes back when they go, instead of staying in a heap
// that only grows.
void KeepPicturesOffTheHeap() {
#if defined(__GLIBC__)
    // Blocks from 256 KiB up get their own mapping; a 256 x 256 picture at four bytes a pixel just
    // reaches that. Setting the value also stops glibc from raising the threshold by itself as
    // large blocks are freed.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
}

// Before a long rest, what start-up and the last screens freed goes back too.
void GiveBackFreedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace

// Runs until PumpEvents reports the end and returns 0. afterFirstFrame may be empty; otherwise it
// is called once, after the first Present, whether or not that one drew anything.
int RunMainLoop(engine::World& world, SdlWindow& window, const std::function<void()>& afterFirstFrame) {
    KeepPicturesOffTheHeap();
    // Without vsync nothing else holds frames that are wanted at once to the display's pace.
    const double interval = window.vsync() ? 0.0 : 1.0 / 60.0;
    FrameClock pace;
    // Minus infinity lets the first frame start without a wait and the first long rest trim at
    // once.
    double lastStart = -std::numeric_limits<double>::infinity();
    double lastTrim = -std::numeric_limits<double>::infinity();
    bool first = true;
    for (;;) {
        if (!window.PumpEvents()) break;
        // Asleep until input, or the time the world wants its next frame at.
        for (bool woken = first || window.TakeWake() || window.wantsRedraw();;) {
            double wait = woken ? 0.0 : world.SecondsUntilNextFrame();
            // A wake cancels the world's wait but not the pacing. Without vsync, a frame started 5
            // ms ago still leaves about 11.7 ms of the 16.7 to wait, so a stream of input cannot
            // push the loop past 60 frames a second.
            wait = std::max(wait, lastStart + interval - pace.NowSeconds());
            if (!(wait > 0.0)) break;
            // Trimming takes time, so it happens only ahead of a rest of a second or more, and at
            // most once in ten seconds.
            if (wait >= 1.0 && pace.NowSeconds() - lastTrim >= 10.0) {
                GiveBackFreedMemory();
                lastTrim = pace.NowSeconds();
            }
            window.WaitForEvent(wait);
            // Closing while asleep ends the run here, without another step or frame.
            if (!window.PumpEvents()) return 0;
            // Once woken, the loop stays so until the frame runs. An event that wakes nothing
            // leads to another round, with the remaining time worked out afresh.
            woken = woken || window.TakeWake();
        }
        // Taken before the work, so the time spent on stepping and drawing counts towards the
        // interval.
        lastStart = pace.NowSeconds();
        // Input comes before the step and the step before drawing, so a tap can show its effect in
        // the very frame it woke.
        engine::ui::EventSystem::ProcessFrameInput(world);
        world.Step();
        window.Present(world);
        if (first && afterFirstFrame) afterFirstFrame();
        first = false;
    }
    return 0;
}

}  // namespace platform::sdl
