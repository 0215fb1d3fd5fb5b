#include "core/TutorialGameplay.hpp"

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
