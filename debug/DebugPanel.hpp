#pragma once
#include <string>
#include <vector>

#include "engine/Event.hpp"
#include "engine/Object.hpp"

class ScreenNodes;
class UIButton;
class UIKeypad;
namespace engine::ui {
class Text;
}

// Commands for trying the game on a device, in development builds only
// (cmake -DDORANIK_DEBUG_PANEL=ON; ./check's Debug build has it). In any
// other build the overlay hides itself when it first runs and stays hidden.
class DebugPanel : public engine::Behaviour {
public:
    static constexpr bool kDevelopmentBuild =
#ifdef DORANIK_DEBUG_PANEL
        true;
#else
        false;
#endif
    // The most digits the level field takes: the last level has four.
    static constexpr int kLevelDigits = 4;
    static constexpr int kCoinsPerTap = 50;

    // Scene settings (bound from the description).
    engine::GameObject* DibugList = nullptr;
    engine::GameObject* CloseIcon = nullptr;
    engine::GameObject* OpenIcon = nullptr;
    engine::ui::Text* FPSText = nullptr;
    UIKeypad* UnlockFeild = nullptr;
    // Whether this build shows the overlay, read when it first runs; a test
    // stands in for a development build by setting it before the game starts.
    static inline bool sDevelopmentBuild = kDevelopmentBuild;

    int CurrentUnlock() const { return mCurrentUnlock; }
    bool IsListOn() const { return mIsDebugListOn; }

    void DebugButton_OnClick();
    void AddCoin_OnClick(engine::GameObject* pos);
    // Keeps the digits of typed, four at most; none means the last level. Returns what the field shows.
    std::string On_Unlock_ValueChanged(const std::string& typed);
    void Hide_OnClick();
    void AddPerk_OnClick();
    void Unlock_OnClick();
    void Solve_OnClick();
    void ShowVideo_OnClick();

    void Bind(ScreenNodes& nodes);

protected:
    void Start() override;
    void Update() override;

private:
    void ShowList(bool show);

    int mCurrentUnlock = 1;
    bool mIsDebugListOn = false;
    float mDeltaTime = 0.0f;
    std::vector<UIButton*> mButtons;
    engine::Subscription mPanelChanged;
};
