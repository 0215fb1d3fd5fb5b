#pragma once
#include <array>
#include <vector>

#include "engine/Object.hpp"
#include "engine/Routine.hpp"
#include "engine/Singleton.hpp"
#include "ui/UIPanel.hpp"

class MontlyChallenge;
class ScreenNodes;
class UIButton;
class UILevelButton;
class UIRewardButton;
namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

// The daily challenge: one month of the year at a time, its days as a grid
// (later days locked, passed ones marked, today ringed), how many are passed,
// and the month's three rewards. A day is played by tapping it.
class UIDailyChallengPanel : public UIPanel, public engine::Singleton<UIDailyChallengPanel> {
public:
    engine::ui::Text* Title = nullptr;
    engine::ui::Text* YearText = nullptr;
    UIButton* Next = nullptr;
    UIButton* Previous = nullptr;
    engine::ui::Text* Progress = nullptr;
    engine::ui::Image* SliderFill = nullptr;
    // Laid over today's day while today's month is on screen.
    engine::GameObject* Highlight = nullptr;

    void Bind(ScreenNodes& nodes);
    void SetStageData(MontlyChallenge* month);
    void Next_OnClick();
    void Previous_OnClick();

    MontlyChallenge* month() const { return mMonth; }
    const std::vector<UILevelButton*>& dayButtons() const { return mLevelButtons; }

protected:
    engine::Routine Opening() override;
    engine::Routine Closing() override;

private:
    void ShowMonthAfter(int step);

    std::vector<UILevelButton*> mLevelButtons;
    std::array<UIRewardButton*, 3> mRewardButtons{};
    std::array<engine::ui::Text*, 3> mRewardCaptions{};
    MontlyChallenge* mMonth = nullptr;
};
