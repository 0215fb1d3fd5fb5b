#pragma once
#include <vector>

#include "engine/Object.hpp"
#include "engine/Routine.hpp"
#include "ui/UIPanel.hpp"

class ScreenNodes;

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

// One day of the seven on the daily-reward panel.
struct UIDailyRewardDay {
    engine::GameObject* Root = nullptr;
    engine::ui::Text* Title = nullptr;
    engine::ui::Image* Icon = nullptr;
    engine::ui::Text* Amount = nullptr;
    engine::GameObject* Taken = nullptr;     // a gift of an earlier day of the cycle
    engine::GameObject* Selected = nullptr;  // today's gift
};

// The seven gifts of the cycle, opened by itself at start-up while a gift
// waits; the claim button collects today's and goes on to the menu.
class UIDailyReward : public UIPanel {
public:
    engine::GameObject* ClaimButton = nullptr;
    std::vector<UIDailyRewardDay> Days;

    void Bind(ScreenNodes& nodes);

    // Bound to the claim button.
    void Claim_OnClick();
    bool Claiming() const { return mClaiming; }

protected:
    engine::Routine Opening() override;
    engine::Routine Closing() override;

private:
    engine::Routine Claim();
    void ShowDays();

    bool mClaiming = false;
};
