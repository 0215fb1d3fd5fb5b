/*
 * Queues gained rewards and shows them one at a time on a full-screen banner. Claimed
 * achievements, wheel gifts and purchases arrive through subscriptions made in Start, and other
 * code can call ShowReward directly. ShowReward adds to the queue and CheckForNext starts the
 * ShowNext routine when none is running; that routine fades in, holds, fades out, runs the
 * callback and calls CheckForNext again. mInProgress is what keeps two showings from overlapping.
 */
#include "ui/UIBigReward.hpp"

#include <algorithm>
#include <string>

#include "engine/Log.hpp"
#include "engine/Time.hpp"
#include "engine/ui/Components.hpp"
#include "presentation/SoundManager.hpp"
#include "progression/AchivmentManager.hpp"
#include "progression/DailyWheelManager.hpp"
#include "store/IAP.hpp"
#include "store/ShopManager.hpp"
#include "ui/Strings.hpp"
#include "ui/ScreenNodes.hpp"

using engine::Log;
using engine::ui::CanvasGroup;

engine::ui::CanvasGroup* UIBigReward::Group() {
    if (!mCanvasGroup && Parrent) {
        mCanvasGroup = Parrent->GetComponent<CanvasGroup>();
        // Added on demand, so the banner can fade and block touches even when its node has no
        // group. Null is returned only when Parrent is not set.
        if (!mCanvasGroup) mCanvasGroup = &Parrent->AddComponent<CanvasGroup>();
    }
    return mCanvasGroup;
}

void UIBigReward::TakeTouches(bool take) {
    if (auto* group = Group()) {
        group->blocksRaycasts = take;
        group->interactable = take;
    }
}

void UIBigReward::Start() {
    // A reward queued before the first frame is already on its way in.
    if (!mInProgress) {
        if (auto* group = Group()) group->alpha = 0.0f;
        if (Parrent) Parrent->SetActive(false);
        if (mQueue.empty()) TakeTouches(false);
    }
    // An achievement's coins are the player's at the claim; the banner shows them.
    mAchivmentClaimed = AchivmentManager::OnAchivementClaimed.Subscribe(
        [this](Achivment&, AchivmentPhase& phase) { ShowReward(::Reward(RewardType::Coin, phase.Reward), nullptr); });
    mWheelRotated = DailyWheelManager::OnWheelRotated.Subscribe([this](DailyGift& gift) { ShowReward(gift.Reward, nullptr); });
    mIAPClaimed = ShopManager::OnIAPClaimed.Subscribe([this](IAP& iap) { OnIAPClaimed(iap); });
}

void UIBigReward::OnIAPClaimed(const IAP& iap) {
    // What the purchase granted, a banner a kind, in the order the grant pays them.
    if (iap.IsNoAds) ShowReward(::Reward(RewardType::NoAds, 0), nullptr);
    for (RewardType type :
         {RewardType::Coin, RewardType::Undo, RewardType::Shuffle, RewardType::Hint, RewardType::WheelTicket}) {
        const ::Reward reward = iap.GetReward(type);
        // Kinds the purchase does not include are skipped. The no-ads banner above carries amount
        // 0, so it could not pass this test.
        if (reward.Amount > 0) ShowReward(reward, nullptr);
    }
}

void UIBigReward::OnDisable() {
    // Its routine dies with it; what is still queued shows when it is back.
    mInProgress = false;
    if (Parrent) Parrent->SetActive(false);
}

void UIBigReward::ShowReward(const Reward& reward, std::function<void()> callBackAction) {
    TakeTouches(true);
    mQueue.push_back(RewardShowing{reward, std::move(callBackAction)});
    CheckForNext();
}

void UIBigReward::Reward_OnClick() {
    // A tap during the fade-in counts too: the flag stays set and the hold is skipped.
    if (mInProgress) mIsSkipped = true;
}

void UIBigReward::CheckForNext() {
    // Nothing is lost by returning while a showing runs, as its end calls here again.
    if (mInProgress || mQueue.empty() || !isActiveAndEnabled()) return;
    StartRoutine(ShowNext());
}

void UIBigReward::SetRewardInfo(const Reward& reward) {
    const bool coin = reward.TypeOfGift == RewardType::Coin;
    if (CoinLayout) CoinLayout->SetActive(coin);
    if (RewardIcone) RewardIcone->picture = reward.Icon(true);
    if (CoinText) CoinText->text = std::to_string(reward.Amount);
    if (OtherText) {
        // No-ads has no count to show, so it has a text of its own; three of another kind read "3
        // " and the reward's name.
        OtherText->text = reward.TypeOfGift == RewardType::NoAds ? Strings::Get("reward.no_ads")
                                                                 : std::to_string(reward.Amount) + " " + reward.Name();
        OtherText->gameObject().SetActive(!coin);
    }
}

engine::Routine UIBigReward::ShowNext() {
    if (auto* sound = SoundManager::Instance()) sound->PlayShowReward();
    if (Parrent) Parrent->SetActive(true);
    // Set before the first wait, so a reward queued meanwhile waits its turn and does not start a
    // second routine.
    mInProgress = true;
    mIsSkipped = false;
    float elapsed = 0.0f;
    // Moved into the routine, so the queue may change during the waits without touching this
    // reward or its callback.
    RewardShowing showing = std::move(mQueue.front());
    mQueue.pop_front();
    SetRewardInfo(showing.Reward);

    CanvasGroup* group = Group();
    if (group) {
        while (group->alpha < 1.0f) {
            // Ten steps of 0.1, each followed by 0.05 s of real time, make a fade of about half a
            // second. The min stops rounding from passing 1.
            group->alpha = std::min(1.0f, group->alpha + 0.1f);
            co_await engine::WaitForSecondsRealtime(0.05);
        }
    }
    while (!mIsSkipped && elapsed < kHoldTime) {
        elapsed += engine::Time::DeltaTime();
        co_await engine::NextFrame{};
    }
    if (group) {
        while (group->alpha > 0.0f) {
            // One step per frame, so about ten frames; unlike the fade-in, its length follows the
            // frame rate.
            group->alpha = std::max(0.0f, group->alpha - 0.1f);
            co_await engine::NextFrame{};
        }
    }
    mInProgress = false;
    // Released before the callback, so a reward queued by the callback takes the touches again and
    // keeps them.
    if (mQueue.empty()) TakeTouches(false);
    // Hidden before the callback runs: a callback that queues the next reward
    // starts it at once, and it must not be hidden behind its back.
    if (Parrent) Parrent->SetActive(false);
    if (showing.ActionCallBack) showing.ActionCallBack();
    // Does nothing when the callback has already started the next showing.
    CheckForNext();
}

void UIBigReward::Bind(ScreenNodes& nodes) {
    CoinText = nodes.Get<engine::ui::Text>("Reward/Frame/CoinLayout/Amount");
    RewardIcone = nodes.Get<engine::ui::Image>("Reward/Frame/IconBack/Icon");
    CoinLayout = nodes.Node("Reward/Frame/CoinLayout");
    OtherText = nodes.Get<engine::ui::Text>("Reward/Frame/Other");
    // A node below the behaviour's own, so hiding the banner leaves this behaviour itself active
    // and able to run the next routine.
    Parrent = nodes.Node("Reward");
    AmountFrame = nodes.Get<engine::ui::Image>("Reward/Frame");
    nodes.OnClick("Reward", [this] { Reward_OnClick(); });
}
