#pragma once
#include "engine/Object.hpp"
#include "progression/Reward.hpp"
#include "ui/UIButton.hpp"

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

// What a reward button asks of the month it belongs to; the daily challenge's
// month implements it.
class IMonthRewards {
public:
    virtual ~IMonthRewards() = default;
    // Null when the month has no reward of that number.
    virtual const Reward* GetReward(int rewardIndex) const = 0;
    virtual bool IsRewardAvailable(int rewardIndex) const = 0;
    virtual bool IsRewardClaimed(int rewardIndex) const = 0;
    virtual void ClaimAReward(int rewardIndex) = 0;
};

// A claimable reward of the daily challenge month.
class UIRewardButton : public UIButton {
public:
    engine::ui::Image* Icon = nullptr;
    engine::GameObject* LockOverley = nullptr;
    engine::GameObject* AvailableLayout = nullptr;
    engine::GameObject* ClaimedLayout = nullptr;

    // Its parts by name: Icon, Lock, Available, Claimed; a tap claims.
    void Bind(ScreenNodes& nodes);
    void SetReward(int rewardIndex, IMonthRewards* month);
    // Bound to the button's click.
    void OnClick();
    void Refresh();

    bool IsAvailable() const { return mIsAvailable; }
    bool IsClaimed() const { return mClaimed; }

private:
    engine::ui::Text* AmountText();

    engine::ui::Text* mAmount = nullptr;
    Reward mReward;
    bool mHasReward = false;
    int mRewardIndex = -1;
    bool mIsAvailable = false;
    bool mClaimed = false;
    IMonthRewards* mMonth = nullptr;
};
