/*
 * Shows one reward of a month as locked, available or claimed, and pays it out on a tap. SetReward
 * copies the reward and its two flags from the month, Refresh turns the flags into looks, and
 * OnClick pays, tells the month and refreshes. The month is held by plain pointer, so it has to
 * outlive the button's use of it.
 */
#include "ui/UIRewardButton.hpp"

#include "engine/Log.hpp"
#include "engine/ui/Components.hpp"
#include "engine/ui/UiTree.hpp"
#include "ui/ScreenNodes.hpp"
#include "ui/UIBigReward.hpp"

engine::ui::Text* UIRewardButton::AmountText() {
    // Searched on first use and kept; a search that finds nothing is repeated on the next call.
    if (!mAmount) mAmount = engine::ui::FindInChildren<engine::ui::Text>(gameObject());
    return mAmount;
}

void UIRewardButton::Bind(ScreenNodes& nodes) {
    UIButton::Bind(nodes);
    Icon = nodes.Get<engine::ui::Image>("Icon");
    LockOverley = nodes.Node("Lock");
    AvailableLayout = nodes.Node("Available");
    ClaimedLayout = nodes.Node("Claimed");
    nodes.OnClick("", [this] { OnClick(); });
}

void UIRewardButton::SetReward(int rewardIndex, IMonthRewards* month) {
    mMonth = month;
    mRewardIndex = rewardIndex;
    const Reward* reward = month ? month->GetReward(rewardIndex) : nullptr;
    mHasReward = reward != nullptr;
    if (!reward) {
        engine::Log::Warning("reward button " + std::to_string(rewardIndex) + " has no reward in its month");
        // The earlier copy stays in mReward, but mHasReward now keeps it from being claimed.
        mIsAvailable = false;
        mClaimed = false;
        Refresh();
        return;
    }
    mReward = *reward;
    if (auto* text = AmountText()) text->text = std::to_string(mReward.Amount);
    if (Icon) Icon->picture = mReward.Icon(true);
    mIsAvailable = month->IsRewardAvailable(rewardIndex);
    mClaimed = month->IsRewardClaimed(rewardIndex);
    Refresh();
}

void UIRewardButton::Refresh() {
    if (LockOverley) LockOverley->SetActive(!mIsAvailable);
    if (AvailableLayout) AvailableLayout->SetActive(mIsAvailable && !mClaimed);
    if (ClaimedLayout) ClaimedLayout->SetActive(mClaimed);
}

void UIRewardButton::OnClick() {
    if (mHasReward && mMonth && mIsAvailable && !mClaimed) {
        mIsAvailable = false;
        if (auto* big = UIBigReward::Instance()) {
            big->ShowReward(mReward, nullptr);
        } else {
            engine::Log::Debug("month reward not shown: no big reward overlay in the world");
        }
        // The payout does not depend on the overlay: without one the reward is still granted and
        // recorded.
        mReward.Claim({0, 0}, false);
        mMonth->ClaimAReward(mRewardIndex);
        mClaimed = true;
    }
    Refresh();
}
