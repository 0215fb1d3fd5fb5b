#pragma once
#include <string>

#include "engine/Event.hpp"
#include "engine/Math.hpp"
#include "engine/Routine.hpp"
#include "ui/UIPanel.hpp"

class ScreenNodes;

namespace engine::ui {
class Text;
class CanvasGroup;
class GridLayout;
}  // namespace engine::ui
class UIButton;

// The home screen: the next level, the level map, the features that open
// with progress (each behind its lock until its level), settings, and the
// logo the start-up screen hands over.
class UIMenuPanel : public UIPanel {
public:
    void Bind(ScreenNodes& nodes);
    // Where the button grid sits above the bottom edge, with and without the bottom banner.
    static constexpr float kGridYWithBanner = 132.0f;
    static constexpr float kGridY = 16.0f;

    // The notice of a feature still locked: available at level N.
    static std::string LockedNotice(int level);

    UIButton* LevelButton = nullptr;
    engine::ui::Text* LevelText = nullptr;
    // The mark of a harder level on the level button.
    engine::GameObject* LevelHard = nullptr;
    UIButton* DailyWheelButton = nullptr;
    engine::GameObject* DailyWheelAvailableAlert = nullptr;
    engine::GameObject* DailyAvailableVideoAlert = nullptr;
    engine::GameObject* AchivmentsAlert = nullptr;
    engine::GameObject* DailyQuestAvailable = nullptr;
    engine::GameObject* DailyQuestVideoAvailable = nullptr;
    UIButton* AchivmentButton = nullptr;
    UIButton* DailyChalengeButton = nullptr;
    UIButton* LevelsButton = nullptr;
    UIButton* QuestButton = nullptr;
    UIButton* UpdateButton = nullptr;
    UIButton* SettingButton = nullptr;
    UIButton* CustomizeButton = nullptr;

    engine::GameObject* Logo() const { return mLogo; }
    engine::ui::GridLayout* Gridlayout() const { return mGridlayout; }

    void StartLevel_OnClick();
    void Levels_OnClick();
    void DailyWheel_OnClick();
    void Achivment_OnClick();
    void DailyChalenge_OnClick();
    void Quest_OnClick();
    void Setting_OnClick();
    void Customize_OnClick();
    void UpdateButton_OnClick();

    void GetLogo(engine::GameObject* logo, engine::Vector2 postiton, engine::Vector2 size);
    void SetActiveLogo(bool active, bool withTransition);
    void CheckStandardBanner();
    void RefreshButton();

    static bool IsQuestLocked();
    static bool IsCustomizeLocked();
    static bool IsDailyWheelLocked();
    static bool IsAchivmentLocked();
    static bool IsDailyChalengeLocked();
    // Every level has been played: the level button leads to the map.
    static bool AllLevelsPlayed();

protected:
    engine::Routine Opening() override;
    engine::Routine Closing() override;

private:
    void Init();
    engine::Routine ShowingLogo(bool active, bool withTransition);
    void OpenFeature(bool locked, int unlockLevel, int panel);
    // The day's quests run and their star bar has room for a video's stars.
    static bool QuestStarsLeftToWin();

    engine::ui::GridLayout* mGridlayout = nullptr;
    bool mIsInit = false;
    engine::GameObject* mLogo = nullptr;
    engine::ui::CanvasGroup* mLogoGroup = nullptr;
    engine::RoutineId mLogoRoutine = 0;
    engine::Subscription mLevelUnlocked;
    engine::Subscription mAdAvailable;
};
