/*
 * Shows the gifts of the daily cycle and runs the claim as a timed sequence. Opening draws the
 * days and then offers the claim button; a tap starts the Claim routine, which collects the gift,
 * redraws the days, waits for the reward popup and moves on to the menu. mClaiming spans the whole
 * sequence and keeps a second one from starting.
 */
#include "progression/UIDailyReward.hpp"

#include "engine/Log.hpp"
#include "engine/ui/Components.hpp"
#include "presentation/SoundManager.hpp"
#include "progression/DailyRewardManager.hpp"
#include "ui/GUIManager.hpp"
#include "ui/ScreenNodes.hpp"
#include "ui/Strings.hpp"
#include "ui/UIBigReward.hpp"

void UIDailyReward::Bind(ScreenNodes& nodes) {
    ClaimButton = nodes.Node("Frame/Claim");
    // Emptied first so that binding again gives seven days and not fourteen.
    Days.clear();
    // Node names count from 1 and the vector from 0, so Day1 becomes Days[0].
    for (int i = 1; i <= 7; ++i) {
        const std::string at = "Frame/Days/Day" + std::to_string(i);
        Days.push_back(UIDailyRewardDay{nodes.Node(at), nodes.Get<engine::ui::Text>(at + "/Title"),
                                        nodes.Get<engine::ui::Image>(at + "/Icon"),
                                        nodes.Get<engine::ui::Text>(at + "/Amount"), nodes.Node(at + "/Taken"),
                                        nodes.Node(at + "/Selected")});
    }
    nodes.OnClick("Frame/Claim", [this] { Claim_OnClick(); });
}

void UIDailyReward::ShowDays() {
    auto* manager = DailyRewardManager::Instance();
    const int today = manager ? manager->CurrentDay() : 0;
    for (std::size_t i = 0; i < Days.size(); ++i) {
        UIDailyRewardDay& day = Days[i];
        // A day without a gift is hidden and skipped, which also covers a missing manager: then
        // every day is hidden.
        const Reward* gift = manager ? manager->GetRewardWithIndex(static_cast<int>(i)) : nullptr;
        if (day.Root) day.Root->SetActive(gift != nullptr);
        if (!gift) continue;
        if (day.Title) day.Title->text = Strings::Format("daily_reward.day", {std::to_string(i + 1)});
        if (day.Icon) day.Icon->picture = gift->Icon(true);
        if (day.Amount) {
            day.Amount->text = gift->TypeOfGift == RewardType::Coin ? std::to_string(gift->Amount) : std::string();
        }
        // With today at index 2, days 0 and 1 are marked taken, day 2 is selected and the later
        // ones carry neither mark.
        if (day.Taken) day.Taken->SetActive(static_cast<int>(i) < today);
        if (day.Selected) day.Selected->SetActive(static_cast<int>(i) == today);
    }
}

engine::Routine UIDailyReward::Opening() {
    mClaiming = false;
    // Hidden during the half-second wait, so nothing can be claimed before the days are drawn.
    if (ClaimButton) ClaimButton->SetActive(false);
    co_await engine::WaitForSeconds(0.5);
    ShowDays();
    auto* manager = DailyRewardManager::Instance();
    if (ClaimButton) ClaimButton->SetActive(manager && manager->DailyRewardAvailable());
}

void UIDailyReward::Claim_OnClick() {
    auto* manager = DailyRewardManager::Instance();
    if (mClaiming || !manager || !manager->DailyRewardAvailable()) return;
    if (auto* sound = SoundManager::Instance()) sound->RegularButtonPlay();
    // Set before the routine starts, so a quick second tap is turned away by the test above.
    mClaiming = true;
    StartRoutine(Claim());
}

engine::Routine UIDailyReward::Claim() {
    auto* gui = GUIManager::Instance();
    if (gui) gui->SetActiveLockOverlay(true);
    auto* manager = DailyRewardManager::Instance();
    // The claim is made before the first wait; the steps after it only present the result. Without
    // a reward the popup is skipped, but the panel still goes on to the menu.
    const auto reward = manager ? manager->ClaimToday() : std::nullopt;
    if (ClaimButton) ClaimButton->SetActive(false);
    ShowDays();
    co_await engine::WaitForSeconds(0.1);
    if (reward) {
        bool shown = false;
        if (auto* big = UIBigReward::Instance()) {
            if (gui) gui->SetActiveLockOverlay(false);  // the popup takes its own taps
            big->ShowReward(*reward, [&shown] { shown = true; });
            // The flag is a local captured by reference. It lives in the coroutine's frame, which
            // survives the suspension, and must stay in scope until this wait ends.
            co_await engine::WaitUntil([&shown] { return shown; });
        } else {
            engine::Log::Debug("daily gift not shown: no big reward overlay in the world");
        }
    }
    co_await engine::WaitForSeconds(0.2);
    if (gui) {
        // Releases the lock on the paths where no popup was shown; on the popup path it is already
        // off.
        gui->SetActiveLockOverlay(false);
        gui->OpenPanel(Panels::Menu, false);
    }
}

engine::Routine UIDailyReward::Closing() {
    co_await engine::WaitForSeconds(0.2);
    mClaiming = false;
    gameObject().SetActive(false);
}
