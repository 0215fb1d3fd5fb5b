/*
 * Holds the display size, the requested render resolution, the sleep setting and the quality level
 * in one static state shared by Screen and QualitySettings. The setters only record values, so
 * whoever applies them must read them back through the getters.
 */
#include "engine/Screen.hpp"

#include <algorithm>

#include "engine/Log.hpp"

namespace engine {
namespace {
struct ScreenState {
    int width = 1080;
    int height = 1920;
    int renderWidth = 0;
    int renderHeight = 0;
    bool fullScreen = true;
    bool neverSleep = false;
    // Starts at the finest preset, which is 2 with three levels.
    int quality = QualitySettings::kLevelCount - 1;
};
ScreenState& State() {
    static ScreenState state;
    return state;
}
}  // namespace

int Screen::width() { return State().width; }
int Screen::height() { return State().height; }

void Screen::SetScreenSize(int width, int height) {
    if (width <= 0 || height <= 0) {
        Log::Warning("screen size " + std::to_string(width) + " x " + std::to_string(height) + " ignored");
        return;
    }
    State().width = width;
    State().height = height;
}

int Screen::renderWidth() { return State().renderWidth; }
int Screen::renderHeight() { return State().renderHeight; }
bool Screen::fullScreen() { return State().fullScreen; }

void Screen::SetResolution(int width, int height, bool fullScreen) {
    // Refused before anything is stored, so a bad size leaves the full-screen flag unchanged too.
    // Only Reset brings back 0 x 0.
    if (width <= 0 || height <= 0) {
        Log::Warning("render resolution " + std::to_string(width) + " x " + std::to_string(height) + " ignored");
        return;
    }
    State().renderWidth = width;
    State().renderHeight = height;
    State().fullScreen = fullScreen;
}

bool Screen::neverSleep() { return State().neverSleep; }
void Screen::SetNeverSleep(bool neverSleep) { State().neverSleep = neverSleep; }

// The quality level lives in the same state and is restored as well.
void Screen::Reset() { State() = ScreenState{}; }

int QualitySettings::GetQualityLevel() { return State().quality; }

void QualitySettings::SetQualityLevel(int level) {
    // Out-of-range levels go to the nearest preset: -1 becomes 0 and 5 becomes 2.
    State().quality = std::clamp(level, 0, kLevelCount - 1);
}

}  // namespace engine
