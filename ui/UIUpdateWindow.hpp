#pragma once
#include "engine/Routine.hpp"
#include "progression/Reward.hpp"
#include "ui/UIWindow.hpp"

class ScreenNodes;
class UIGiftRewardContent;

namespace engine::ui {
class Animator;
}  // namespace engine::ui

// A newer version is in the market: shows the gift updating will bring and
// sends the player to the market page.
class UIUpdateWindow : public UIWindow {
public:
    void Bind(ScreenNodes& nodes);
    UIGiftRewardContent* mReward = nullptr;

    void Update_OnClick();

protected:
    engine::Routine Opening() override;

private:
    Reward mShown;
    engine::ui::Animator* mAnimator = nullptr;
};
