#pragma once
#include <functional>
#include <vector>

#include "core/StateOfGame.hpp"
#include "engine/Event.hpp"
#include "engine/Math.hpp"
#include "engine/Object.hpp"
#include "engine/Routine.hpp"
#include "engine/Singleton.hpp"

class UIPanel;
class UICounter;

// The value is also the index into GUIManager::AllPanels.
enum class Panels {
    Menu = 0,
    Game = 1,
    StageMenu = 2,
    Achivments = 3,
    DailyWheel = 4,
    DailyChalenges = 5,
    DailyQuests = 6,
    DailyReward = 7,
};
inline constexpr int kPanelCount = 8;
const char* PanelName(Panels panel);

// Shows one full-screen panel at a time and stages the screens after a level.
class GUIManager : public engine::Behaviour, public engine::Singleton<GUIManager> {
public:
    using ChangePanelCallBack = std::function<void(Panels lastPanel, Panels currentPanel)>;
    static inline engine::Event<Panels, Panels> OnPanelChanged;

    // Scene settings.
    std::vector<UIPanel*> AllPanels;
    engine::GameObject* LockOverLay = nullptr;
    // The header's coin counter: where flying coins land.
    UICounter* HeaderCoin = nullptr;

    Panels CurrentPanel() const { return mCurrentPanel; }
    void OpenPanel(Panels panel, bool instalyCloseOther);
    void SetActiveLockOverlay(bool active);
    bool LockOverlayShown() const;
    // The menu adopts the start-up screen's logo where it stood, so it does not jump.
    void GetLogo(engine::GameObject* logo, engine::Vector2 postiton, engine::Vector2 size);
    engine::Vector2 CoinPos() const;
    void UpdateCoin(bool counting);
    void StartWin();

protected:
    void Start() override;

private:
    UIPanel* PanelAt(Panels panel) const;
    engine::Routine SwitchPanel(Panels panel, bool instalyCloseOther);
    void ChangePanel(Panels panel);
    void OnGameStateChanged(StateOfGame current, StateOfGame last);
    engine::Routine Winning();

    Panels mCurrentPanel = Panels::Menu;
    engine::Subscription mGameState;
};
