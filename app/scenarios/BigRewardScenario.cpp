#include "app/scenarios/ScenarioScripts.hpp"
#include "persistence/Player.hpp"
#include "progression/ProgressGiftManager.hpp"
#include "ui/GUIManager.hpp"
#include "ui/UIBigReward.hpp"

namespace scenarios {

Scenario BigReward() {
    return {"bigreward", "open the first chest, skip its big reward with a tap and hold on the next",
            [](engine::World&) -> engine::Routine {
                // The first launch goes straight into level 1, later ones to the menu: either will do.
                co_await engine::WaitUntil([] {
                    auto* gui = GUIManager::Instance();
                    return gui && !gui->LockOverlayShown() &&
                           (gui->CurrentPanel() == Panels::Menu || gui->CurrentPanel() == Panels::Game);
                });
                co_await engine::WaitForSecondsRealtime(0.5);
                auto* gifts = ProgressGiftManager::Instance();
                auto* big = UIBigReward::Instance();
                if (!gifts || !big || gifts->GiftsOfStage.empty()) co_return;
                if (auto* player = Player::Instance()) player->ChangeUnlockLevel(gifts->GiftsOfStage[0].LevelNumber());
                ProgressGift& chest = gifts->GiftsOfStage[0];
                if (chest.Claim()) big->ShowReward(Reward(chest.Reward.TypeOfGift, chest.Reward.Amount), nullptr);
                big->ShowReward(Reward(RewardType::WheelTicket, 2), nullptr);
                // A tap skips the coins; the ticket follows.
                co_await engine::WaitForSecondsRealtime(0.6);
                big->Reward_OnClick();
                co_await engine::WaitUntil([big] { return big->QueuedCount() == 0; });
                co_await engine::WaitForSecondsRealtime(0.7);
            },
            {}};
}

}  // namespace scenarios
