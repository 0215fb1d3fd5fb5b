/*
 * Keeps the how-to-play lesson from being closed until a real-time delay has shown its hint; taps
 * and the back key both go through Skip_OnClick, which checks that flag.
 */
#include "core/TutorialGameplay.hpp"
#include "ui/ScreenNodes.hpp"

void TutorialGameplay::Active() {
    IsSkipable = false;
    if (SkipText) SkipText->SetActive(false);
    StartRoutine(Revealing());
}

engine::Routine TutorialGameplay::Revealing() {
    co_await engine::WaitForSecondsRealtime(kSkipDelay);
    if (SkipText) SkipText->SetActive(true);
    IsSkipable = true;
}

void TutorialGameplay::Skip_OnClick() {
    if (IsSkipable) FinishTutorial();
}

void TutorialGameplay::Bind(ScreenNodes& nodes) {
    Tutorial::Bind(nodes);
    SkipText = nodes.Node("SkipText");
    nodes.OnClick("", [this] { Skip_OnClick(); });
}
