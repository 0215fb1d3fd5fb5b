#pragma once
#include "engine/Event.hpp"
#include "engine/Object.hpp"

class ScreenNodes;

class UIButton;
class UICounter;
class UITimer;
enum class Panels;

// The bar above every panel: coins, and the buttons each panel needs.
class UIHeader : public engine::Behaviour {
public:
    void Bind(ScreenNodes& nodes);
    UICounter* CoinNumber = nullptr;
    UIButton* BackButton = nullptr;
    UIButton* SettingButton = nullptr;
    UIButton* ExitButton = nullptr;
    UIButton* NoAds = nullptr;
    UIButton* MarketButton = nullptr;
    UIButton* PauseButton = nullptr;
    UIButton* CustomizeButton = nullptr;
    engine::GameObject* MarketAlert = nullptr;
    bool IsFirstTime = true;

    void ChangeHeader(Panels last, Panels current);
    void ChangeCoin(int worth, bool counting);

    void Setting_OClick();
    void Market_OnClick();
    void Back_OnClick();
    void PauseLevel_OnClick();
    void Customize_OnClick();
    void Exit_OnClick();
    void NoAds_OnClick();

    // While a level's end is on screen (its beat, the win or the loss window) the
    // header's buttons do nothing: the end window decides what comes next.
    static bool LevelEndShown();

protected:
    void Awake() override;

private:
    UITimer* mShopTimer = nullptr;
    engine::Subscription mPanelChanged;
    engine::Subscription mCoinChanged;
};
