#pragma once
#include <string>

#include "engine/Object.hpp"

class ScreenNodes;

namespace engine::ui {
class Animator;
class Text;
}  // namespace engine::ui
class Reward;
class UIRewardContent;

// A gift box that opens to show its reward (daily gifts, quest rewards).
// Its animation has a bool "IsOpen" and a trigger "Open".
class UIGiftRewardContent : public engine::Behaviour {
public:
    engine::GameObject* SelectObject = nullptr;   // optional highlight
    engine::GameObject* ClaimedObject = nullptr;  // optional claimed look
    engine::ui::Text* TitleText = nullptr;        // optional
    engine::GameObject* ShutObject = nullptr;     // optional: the closed look, hidden once it opens

    // "Select", "Opened", "Shut" and "Title" below it, each optional; it bursts open on "Open".
    void Bind(ScreenNodes& nodes);

    void SetData(const Reward* reward, bool isClaimed, bool isSelected, const std::string& title,
                 bool showRewardAmount);
    void Claim();

private:
    engine::ui::Animator* Animator();
    UIRewardContent* RewardContent();

    engine::ui::Animator* mAnimator = nullptr;
    UIRewardContent* mRewardContent = nullptr;
    bool mLookedUp = false;
};
