#include "app/scenarios/ScenarioScripts.hpp"
#include "core/Tutorials.hpp"
#include "engine/Log.hpp"
#include "engine/PreferenceStore.hpp"
#include "engine/World.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/UiTree.hpp"
#include "ui/GUIManager.hpp"

namespace scenarios {
namespace {

constexpr const char* kPromotion = "GameUI/Panels/Game/Promotion";

bool Shown(engine::World& world, const char* path) {
    auto* node = engine::ui::FindPath(world, path);
    return node && node->activeInHierarchy();
}

}  // namespace

Scenario Promotion() {
    return {"promotion", "a player past level 40 starts a level from the menu, taps the promotion button and waits on its window",
            [](engine::World& world) -> engine::Routine {
                co_await engine::WaitUntil([] {
                    auto* gui = GUIManager::Instance();
                    return gui && gui->CurrentPanel() == Panels::Menu && !gui->LockOverlayShown();
                });
                co_await engine::WaitForSecondsRealtime(2.5);
                if (!engine::ui::EventSystem::TapPath(world, "GameUI/Panels/Menu/Level")) {
                    engine::Log::Warning("promotion scenario: the menu's level button could not be tapped");
                }
                // The panel asked for a native ad as it opened; the house ads answer from the content's server tree.
                co_await engine::WaitUntil([&world] { return Shown(world, kPromotion); });
                co_await engine::WaitForSecondsRealtime(1.0);
                if (!engine::ui::EventSystem::TapPath(world, kPromotion)) {
                    engine::Log::Warning("promotion scenario: the promotion button could not be tapped");
                }
                co_await engine::WaitForSecondsRealtime(0.8);
            },
            [] {
                SeedProgress(41);
                // A player this far has had every lesson.
                for (int i = 0; i < kTutorialCount; ++i) engine::PlayerPrefs::SetInt(TutorialsName(static_cast<Tutorials>(i)), 1);
            }};
}

}  // namespace scenarios
