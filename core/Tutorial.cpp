/*
 * Opens and closes a lesson window and reports its end to the TutorialManager. StartTutorial opens
 * the window before running Active, and FinishTutorial closes it before reporting, because the
 * manager may start the next lesson inside that call.
 */
#include "core/Tutorial.hpp"

#include <algorithm>

#include "core/TutorialManager.hpp"
#include "engine/Log.hpp"
#include "engine/Time.hpp"
#include "engine/ui/Components.hpp"
#include "ui/ScreenNodes.hpp"

void Tutorial::StartTutorial() {
    Open();
    Active();
}

void Tutorial::FinishTutorial() {
    Close();
    if (auto* manager = TutorialManager::Instance()) {
        manager->TutorialFinish(this);
    } else {
        engine::Log::Warning(std::string("lesson ") + TutorialsName(TutorialType) + " closed without a TutorialManager");
    }
}

engine::Routine Tutorial::Opening() {
    auto* group = gameObject().GetComponent<engine::ui::CanvasGroup>();
    // Without a CanvasGroup there is nothing to fade.
    if (!group) co_return;
    float elapsed = 0.0f;
    while (elapsed < kFadeTime) {
        group->alpha = std::clamp(elapsed / kFadeTime, 0.0f, 1.0f);
        co_await engine::NextFrame{};
        elapsed += engine::Time::UnscaledDeltaTime();
    }
    // The loop ends once the time is reached, without writing the last step, so full opacity is
    // set here.
    group->alpha = 1.0f;
}

void Tutorial::Bind(ScreenNodes& nodes) {
    nodes.Setting("TutorialType", TutorialType,
                  {{"GamePlayTutorial", Tutorials::GamePlayTutorial}, {"UndoTutorial", Tutorials::UndoTutorial},
                   {"HintTutorial", Tutorials::HintTutorial}, {"ShuffleTutorial", Tutorials::ShuffleTutorial}});
}
