/*
 * Plays three advertising moments that a seasoned player can meet: a video offered for a perk, an
 * interstitial between levels and a promotion window. Each scenario pairs a routine, which drives
 * the interface by tapping node paths, with a seeding step that writes saved preferences. The two
 * halves share no variables, so the level and coins a routine counts on have to come from its
 * seed. Every routine enters a level from the menu first. A failed tap is logged, and only a
 * missed retry in the interstitial run ends the routine.
 */
#include "app/scenarios/ScenarioScripts.hpp"
#include "core/GamePlayManager.hpp"
#include "core/LevelManager.hpp"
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

// A path that finds no node counts as not shown, so this can be polled before the panel has been
// built.
bool Shown(engine::World& world, const char* path) {
    auto* node = engine::ui::FindPath(world, path);
    return node && node->activeInHierarchy();
}

}  // namespace

// A later launch past level 40 with every lesson behind it; coins as given.
void SeedSeasonedPlayer(int coins) {
    SeedProgress(41);
    // Written after SeedProgress so that the given amount stands, whatever that call stores.
    engine::PlayerPrefs::SetInt("coin", coins);
    // The cast needs the Tutorials values to run from 0 to kTutorialCount - 1 without a gap; a
    // lesson outside that range would not be marked.
    for (int i = 0; i < kTutorialCount; ++i) engine::PlayerPrefs::SetInt(TutorialsName(static_cast<Tutorials>(i)), 1);
}

// Returns right after the tap, without waiting for the level to open, so each caller waits for the
// state it needs. The overlay check holds the tap back while the interface is locked.
engine::Routine StartLevelFromMenu(engine::World& world) {
    co_await engine::WaitUntil([] {
        auto* gui = GUIManager::Instance();
        return gui && gui->CurrentPanel() == Panels::Menu && !gui->LockOverlayShown();
    });
    co_await engine::WaitForSecondsRealtime(2.5);
    if (!engine::ui::EventSystem::TapPath(world, "GameUI/Panels/Menu/Level")) {
        engine::Log::Warning("scenario: the menu's level button could not be tapped");
    }
}

Scenario VideoWindow() {
    return {"video-window", "a player without coins idles in level 41 until a perk offers a video, taps it and waits on the video window",
            [](engine::World& world) -> engine::Routine {
                co_await StartLevelFromMenu(world);
                // After 40 s without a match a perk is pointed at; one the player cannot afford asks for a video.
                std::string offered;
                co_await engine::WaitUntil([&world, &offered] {
                    // The loop does not stop at the first hit, so the last perk in the list wins:
                    // with videos on both Hint and Undo, offered ends as the Undo path.
                    for (const char* perk : {"Hint", "Shuffle", "Undo"}) {
                        const std::string path = std::string("GameUI/Panels/Game/Perks/") + perk;
                        auto* video = engine::ui::FindPath(world, path + "/Face/Video");
                        if (video && video->activeInHierarchy()) offered = path;
                    }
                    return !offered.empty();
                });
                co_await engine::WaitForSecondsRealtime(0.5);
                if (!engine::ui::EventSystem::TapPath(world, offered)) {
                    engine::Log::Warning("video window scenario: the perk offering a video could not be tapped");
                }
                co_await engine::WaitForSecondsRealtime(0.8);
            },
            [] { SeedSeasonedPlayer(0); }};
}

Scenario Interstitial() {
    return {"interstitial", "a player past level 40 wins level 1 twice, retrying each time; the second retry shows the maker's own interstitial",
            [](engine::World& world) -> engine::Routine {
                co_await StartLevelFromMenu(world);
                co_await engine::WaitForSecondsRealtime(2.0);
                // Back to the first level, small enough to win in a few taps.
                if (auto* levels = LevelManager::Instance()) levels->LoadLevel(1);
                // Starting after LoadLevel makes level 1 the one that is dealt, in place of the
                // level opened from the menu.
                if (auto* play = GamePlayManager::Instance()) play->StartTheGame();
                co_await engine::WaitForSecondsRealtime(2.5);
                // The first turn between levels passes; the second is the interstitial's.
                for (int round = 0; round < 2; ++round) {
                    co_await PlayToAWin(world);
                    co_await engine::WaitForSecondsRealtime(0.3);
                    if (!engine::ui::EventSystem::TapPath(world, "GameUI/Windows/EndLevel/Frame/Retry")) {
                        engine::Log::Warning("interstitial scenario: the end window's retry could not be tapped");
                        // Without the retry there is no fresh board for the next PlayToAWin, so
                        // the run stops here.
                        co_return;
                    }
                }
                // Its close control comes a second after it shows.
                co_await engine::WaitForSecondsRealtime(1.5);
            },
            [] { SeedSeasonedPlayer(740); }};
}

Scenario Promotion() {
    return {"promotion", "a player past level 40 starts a level from the menu, taps the promotion button and waits on its window",
            [](engine::World& world) -> engine::Routine {
                co_await StartLevelFromMenu(world);
                // The panel asked for a native ad as it opened; the house ads answer from the content's server tree.
                co_await engine::WaitUntil([&world] { return Shown(world, kPromotion); });
                co_await engine::WaitForSecondsRealtime(1.0);
                if (!engine::ui::EventSystem::TapPath(world, kPromotion)) {
                    engine::Log::Warning("promotion scenario: the promotion button could not be tapped");
                }
                co_await engine::WaitForSecondsRealtime(0.8);
            },
            [] { SeedSeasonedPlayer(740); }};
}

}  // namespace scenarios
