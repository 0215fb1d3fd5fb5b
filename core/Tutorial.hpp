#pragma once
#include "core/Tutorials.hpp"
#include "engine/Routine.hpp"
#include "ui/UIWindow.hpp"

class ScreenNodes;

// A one-time lesson: a window over the in-level panel, shown by the
// TutorialManager, finished for good when the player closes it.
class Tutorial : public UIWindow {
public:
    void Bind(ScreenNodes& nodes);
    // Scene setting.
    Tutorials TutorialType = Tutorials::GamePlayTutorial;
    static constexpr float kFadeTime = 0.25f;

    // Opens the window and runs the lesson (the manager does both itself).
    void StartTutorial();
    // Closes the window and tells the manager the lesson is done.
    void FinishTutorial();
    // Run when the lesson is shown.
    virtual void Active() = 0;
    // A lesson is not closed by the back key unless it says so.
    void Back() override {}

protected:
    // Fades in on real time, as the lesson may open over a paused game.
    engine::Routine Opening() override;
};
