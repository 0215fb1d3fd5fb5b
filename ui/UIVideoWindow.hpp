#pragma once
#include <optional>

#include "core/StateOfGame.hpp"
#include "engine/Routine.hpp"
#include "progression/Reward.hpp"
#include "ui/UIWindow.hpp"

class ScreenNodes;
class UIRewardContent;

namespace engine::ui {
class Animator;
class Image;
class Text;
}  // namespace engine::ui

// An offer to watch a rewarded video for a reward (opened with the Reward as
// its argument): a coin reward plays in the FreeCoin zone, any other in
// FreePerk. Over a level it pauses the play, and gives back on closing the
// state it found.
class UIVideoWindow : public UIWindow {
public:
    void Bind(ScreenNodes& nodes);

    engine::ui::Image* BigIcon = nullptr;
    engine::ui::Text* Title = nullptr;
    UIRewardContent* mRewardContent = nullptr;
    engine::ui::Animator* WindowAnimator = nullptr;

    void Watch_OnClick();
    const std::optional<Reward>& reward() const { return mReward; }

protected:
    engine::Routine Opening() override;
    engine::Routine Closing() override;

private:
    void Watched(const Reward& reward);
    void NotWatched();

    std::optional<Reward> mReward;
    // The play's state when the window paused it; empty when it paused nothing.
    std::optional<StateOfGame> mFoundState;
};
