/*
 * Claims the first progress chest and shows its reward on the big reward screen with a wheel
 * ticket queued behind it. Both are handed over before the first is done. One click then skips the
 * chest's reward, and the run rests on the ticket.
 */
#include "app/scenarios/ScenarioScripts.hpp"
#include "persistence/Player.hpp"
#include "progression/ProgressGiftManager.hpp"
#include "ui/GUIManager.hpp"
#include "ui/UIBigReward.hpp"

namespace scenarios {

Scenario BigReward() {
    return {"bigreward",
            "a later launch at level 23: open the first chest from the menu, skip its big reward with a tap and "
            "hold on the next",
            [](engine::World&) -> engine::Routine {
                co_await engine::WaitUntil([] {
                    auto* gui = GUIManager::Instance();
                    return gui && gui->CurrentPanel() == Panels::Menu && !gui->LockOverlayShown();
                });
                co_await engine::WaitForSecondsRealtime(2.5);
                auto* gifts = ProgressGiftManager::Instance();
                auto* big = UIBigReward::Instance();
                // The empty check has to come before the chest at index 0 is read.
                if (!gifts || !big || gifts->GiftsOfStage.empty()) co_return;
                ProgressGift& chest = gifts->GiftsOfStage[0];
                // A chest that cannot be claimed adds nothing, and the ticket is then the only
                // reward.
                if (chest.Claim()) big->ShowReward(Reward(chest.Reward.TypeOfGift, chest.Reward.Amount), nullptr);
                big->ShowReward(Reward(RewardType::WheelTicket, 2), nullptr);
                // A tap skips the coins; the ticket follows.
                co_await engine::WaitForSecondsRealtime(0.6);
                big->Reward_OnClick();
                // An empty queue means the ticket has left it to be shown.
                co_await engine::WaitUntil([big] { return big->QueuedCount() == 0; });
                co_await engine::WaitForSecondsRealtime(0.7);
            },
            [] { SeedProgress(23); }};
}

}  // namespace scenarios
