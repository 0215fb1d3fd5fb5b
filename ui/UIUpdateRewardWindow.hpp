#pragma once
#include <memory>

#include "engine/Routine.hpp"
#include "ui/UIWindow.hpp"

class ScreenNodes;
class UIGiftRewardContent;

namespace engine::ui {
class Animator;
}  // namespace engine::ui

// The thanks for updating: the gift box opens, its reward goes to the big
// reward overlay, and the window closes once that has finished showing.
class UIUpdateRewardWindow : public UIWindow {
public:
    void Bind(ScreenNodes& nodes);
    UIGiftRewardContent* mContent = nullptr;
    engine::GameObject* ClaimButton = nullptr;

    void Claim_OnClick();
    bool Finished() const { return *mFinished; }

protected:
    engine::Routine Opening() override;

private:
    engine::Routine Claiming();

    // Shared with the overlay's callback, which may outlive the window.
    std::shared_ptr<bool> mFinished = std::make_shared<bool>(false);
    bool mClaiming = false;
    engine::GameObject* mFrame = nullptr;
    engine::ui::Animator* mAnimator = nullptr;
};
