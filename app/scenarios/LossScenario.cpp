/*
 * Fills the deck on level 30 until the game is lost, then rests on the loss window or goes on to
 * the second-chance video; a further run pauses the game from the header. LoseLevel30 is shared by
 * the first two. It rereads the deck and the board before each tap, so its choices follow what the
 * game really holds. All three runs wait until loading is done and the game is in play before they
 * touch anything.
 */
#include <map>
#include <memory>

#include "app/scenarios/ScenarioScripts.hpp"
#include "app/scenarios/TileTaps.hpp"
#include "ads/AdManager.hpp"
#include "core/GamePlayManager.hpp"
#include "core/LevelManager.hpp"
#include "engine/Log.hpp"
#include "engine/ui/EventSystem.hpp"
#include "ui/GUIManager.hpp"
#include "ui/UIManager.hpp"

namespace scenarios {
namespace {

engine::Routine WaitForPlay() {
    co_await engine::WaitUntil([] {
        auto* play = GamePlayManager::Instance();
        auto* gui = GUIManager::Instance();
        auto* ui = UIManager::Instance();
        return play && gui && ui && ui->loadingDone() && play->GameState() == StateOfGame::Game &&
               !gui->LockOverlayShown();
    });
}

}  // namespace

engine::Routine LoseLevel30(engine::World& world) {
    co_await WaitForPlay();
    co_await CloseHowToPlay(world);
    if (auto* levels = LevelManager::Instance()) levels->LoadLevel(30);
    GamePlayManager::Instance()->StartTheGame();
    // The game panel slides the old board out and the new one in.
    co_await engine::WaitForSecondsRealtime(2.5);
    // A careless player: never two alike in a row, so the deck fills up.
    while (auto* play = GamePlayManager::Instance()) {
        // The loop ends here once the game is no longer in play, as when the deck has filled up.
        if (play->GameState() != StateOfGame::Game) break;
        std::map<int, int> inDeck;
        for (const auto& t : play->GetBlocks(BlockCell::State::InDeck)) ++inDeck[t->Id()];
        std::shared_ptr<BlockCell> pick;
        for (const auto& t : play->GetBlocks(BlockCell::State::InPuzzle)) {
            // A picture with two copies in the deck is passed over, since a third would make a
            // match. With two of picture 4 and one of picture 7, a 4 is skipped and a 7 is taken;
            // a picture missing from the map reads as 0.
            if (t->IsTouchAbleInPuzzle() && inDeck[t->Id()] < 2) {
                pick = t;
                break;
            }
        }
        if (!pick) {
            engine::Log::Warning("loss scenario: no tile left that avoids a match");
            // Only this routine ends; a caller awaiting it carries on with its next step.
            co_return;
        }
        if (!TapTile(world, pick)) {
            engine::Log::Warning("loss scenario: a touchable tile could not be tapped on the board");
            co_return;
        }
        co_await engine::WaitForSecondsRealtime(0.2);
    }
    co_await engine::WaitForSecondsRealtime(0.6);
}

Scenario Loss() {
    return {"loss", "fill the deck of level 30 without a match and wait on the loss window",
            [](engine::World& world) -> engine::Routine { co_await LoseLevel30(world); }, {}};
}

Scenario Video() {
    return {"video", "lose level 30, ask for the second-chance video and wait two seconds into it",
            [](engine::World& world) -> engine::Routine {
                co_await LoseLevel30(world);
                // The video was asked for as the loss window opened; the simulated network answers.
                co_await engine::WaitUntil([] { return AdManager::AdVideoAvailable(AdZoneType::LastChance); });
                if (!engine::ui::EventSystem::TapPath(world, "GameUI/Windows/LossWindow/Frame/OtherChance")) {
                    engine::Log::Warning("video scenario: the second-chance button could not be tapped");
                }
                // The full deck shakes for a beat, then the window pops in.
                co_await engine::WaitForSecondsRealtime(2.0);
            },
            {}};
}

Scenario Pause() {
    return {"pause", "pause level 1 from the header and wait on the pause window",
            [](engine::World& world) -> engine::Routine {
                co_await WaitForPlay();
                // Closed before the header is tapped, so that the pause is reached from open play.
                co_await CloseHowToPlay(world);
                co_await engine::WaitForSecondsRealtime(0.5);
                if (!engine::ui::EventSystem::TapPath(world, "GameUI/Header/Pause")) {
                    engine::Log::Warning("pause scenario: the header's pause button could not be tapped");
                }
                co_await engine::WaitForSecondsRealtime(0.6);
            },
            {}};
}

}  // namespace scenarios
