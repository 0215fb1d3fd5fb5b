#pragma once

namespace engine {

// The app's own life: game code asks to quit, the platform's loop ends the run.
class Application {
public:
    static void Quit();
    static bool QuitRequested();
    // Restores the start-up state (tests).
    static void Reset();
};

}  // namespace engine
