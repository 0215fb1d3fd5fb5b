#pragma once
#include <array>
#include <vector>

#include "engine/Event.hpp"
#include "engine/Math.hpp"
#include "engine/Object.hpp"
#include "engine/Routine.hpp"
#include "engine/Singleton.hpp"
#include "ui/UIPanel.hpp"

class Quest;
class QuestSequence;
class ScreenNodes;
class UIButton;
class UITimer;
namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

// One quest of the day on the quest panel: what to do, how far it is, and
// its stars to claim once it is done.
class UIQuestLine : public engine::Behaviour {
public:
    engine::ui::Image* QuestIcon = nullptr;
    engine::ui::Text* Description = nullptr;
    engine::GameObject* CompleteLayot = nullptr;
    engine::GameObject* HighLightButton = nullptr;
    engine::GameObject* ProgressSlider = nullptr;
    engine::ui::Image* ProgressFill = nullptr;
    engine::ui::Text* ProgressNumber = nullptr;
    engine::ui::Text* RewardAmount = nullptr;
    engine::GameObject* RewardDisplay = nullptr;

    void Bind(ScreenNodes& nodes);
    void SetData(Quest* quest);
    void Refresh();
    void Claim_OnClick();
    Quest* quest() const { return mQuest; }

private:
    Quest* mQuest = nullptr;
};

// The quest panel: the day's five quests, the stars collected with their
// three phases, the time left, and a video for five more stars.
class UIQuestWindow : public UIPanel, public engine::Singleton<UIQuestWindow> {
public:
    struct PhaseWidget {
        engine::ui::Image* Icon = nullptr;
        engine::ui::Text* Amount = nullptr;
        engine::GameObject* Reached = nullptr;
    };

    engine::ui::Image* StarAmountSlider = nullptr;
    engine::ui::Text* StarAmount = nullptr;
    std::array<PhaseWidget, 3> Rewards{};
    UIButton* VideoButton = nullptr;
    engine::ui::Text* VideoReward = nullptr;
    engine::ui::Text* TimeText = nullptr;
    UITimer* TimeCount = nullptr;
    std::vector<UIQuestLine*> Lines;

    void Bind(ScreenNodes& nodes);
    void Refresh();
    // A flying star arrived: the count on screen moves on by n.
    void UpdateStars(int n);
    void Video_OnClick();
    int StarsShown() const { return mOpeningStars; }

protected:
    void Update() override;
    void OnDisable() override;
    engine::Routine Opening() override;
    engine::Routine Closing() override;

private:
    void ShowStars(int stars);
    void ShowTime();
    // A video for stars can be asked for: one is ready and the day's quests still run.
    bool VideoUsable() const;
    static void AskForTheNextVideo();

    QuestSequence* mSequence = nullptr;
    int mLastPhase = 0;
    int mOpeningStars = 0;
    bool mExpiredShown = false;
    bool mTimeShown = false;
    engine::GameObject* mStarTarget = nullptr;
    engine::GameObject* mVideoRewardDisplay = nullptr;
    engine::Subscription mAdAvailable;
};
