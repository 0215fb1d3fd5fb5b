#pragma once

namespace engine {

// The display as the game sees it: the device's pixel size, and the resolution
// the game asked to render at (the platform scales that up to the window).
class Screen {
public:
    static int width();
    static int height();
    // The platform reports the display's size (the window's drawable pixels).
    static void SetScreenSize(int width, int height);

    // The render resolution asked for; 0 x 0 until the game sets one (render at screen size).
    static int renderWidth();
    static int renderHeight();
    static bool fullScreen();
    static void SetResolution(int width, int height, bool fullScreen);
    // The display stays lit while the game runs (true), or dims and sleeps as
    // the system's own setting says (false, as a fresh engine starts).
    static bool neverSleep();
    static void SetNeverSleep(bool neverSleep);
    // Restores the start-up state (tests).
    static void Reset();
};

// The engine's graphics presets, 0 (fastest) to 2 (finest).
class QualitySettings {
public:
    static constexpr int kLevelCount = 3;
    static int GetQualityLevel();
    static void SetQualityLevel(int level);
};

}  // namespace engine
