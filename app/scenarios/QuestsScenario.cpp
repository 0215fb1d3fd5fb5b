/*
 * Starts the game as a level 45 player and walks from the menu into a feature panel. SeedProgress
 * supplies the saved data in each scenario's setup function, then the script polls the running
 * game and taps its interface. OpenFeature is the shared walk: both scripts end with it, so they
 * finish on an open panel.
 */
#include "app/scenarios/ScenarioScripts.hpp"
#include "engine/ui/EventSystem.hpp"
#include "progression/QuestManager.hpp"
#include "ui/GUIManager.hpp"

namespace scenarios {

engine::Routine OpenFeature(engine::World& world, const char* button, Panels panel) {
    co_await engine::WaitUntil([] {
        auto* gui = GUIManager::Instance();
        return gui && gui->CurrentPanel() == Panels::Menu && !gui->LockOverlayShown();
    });
    // The string lives in this coroutine's frame, so the reference captured by the next wait stays
    // valid while the routine is suspended.
    const std::string path = std::string("GameUI/Panels/Menu/") + button;
    // Captured by reference: g++ 12 frees a by-value capture of a co_await's temporary twice.
    co_await engine::WaitUntil([&world, &path] { return NodeShown(world, path); });
    co_await engine::WaitForSecondsRealtime(0.5);
    engine::ui::EventSystem::TapPath(world, path);
    co_await engine::WaitUntil([&panel] {
        auto* gui = GUIManager::Instance();
        return gui && gui->CurrentPanel() == panel && !gui->LockOverlayShown();
    });
    co_await engine::WaitForSecondsRealtime(1.0);
}

Scenario Quests() {
    return {"quests", "a later launch at level 45 with a day half played: open the quests from the menu",
            [](engine::World& world) -> engine::Routine {
                // Both the manager and its sequence are waited for, since the lines below
                // dereference them without another check.
                co_await engine::WaitUntil([] { return QuestManager::Instance() && QuestManager::Instance()->CurrentSequence(); });
                // The day so far: the first quest done, the second half way, some stars collected.
                auto* quests = QuestManager::Instance();
                QuestSequence& day = *quests->CurrentSequence();
                if (day.Quests.size() >= 2) {
                    quests->SetQuestDatail(day.Quests[0]->TypeOfQuest, day.Quests[0]->Goal);
                    // Adding one before halving rounds up: a goal of 5 gives 3, a goal of 4 gives
                    // 2.
                    quests->SetQuestDatail(day.Quests[1]->TypeOfQuest, (day.Quests[1]->Goal + 1) / 2);
                }
                day.AddStar(20);
                co_await OpenFeature(world, "Features/Quests", Panels::DailyQuests);
            },
            [] { SeedProgress(45); }};
}

Scenario Achievements() {
    return {"achievements", "a later launch at level 45: open the achievements from the menu",
            [](engine::World& world) -> engine::Routine {
                co_await OpenFeature(world, "Features/Achivments", Panels::Achivments);
            },
            [] { SeedProgress(45); }};
}

}  // namespace scenarios
