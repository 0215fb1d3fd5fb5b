#pragma once
#include <any>
#include <functional>
#include <vector>

#include "core/StateOfGame.hpp"
#include "progression/Reward.hpp"
#include "engine/Event.hpp"
#include "engine/Math.hpp"
#include "engine/Object.hpp"
#include "engine/Routine.hpp"
#include "engine/Singleton.hpp"

class Custom;
struct NativeBannerInfo;
class UIPanel;
class UIHeader;
class UIWindow;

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
    UIHeader* Header = nullptr;
    UIWindow* Setting = nullptr;
    UIWindow* VideoWindow = nullptr;
    UIWindow* PromotionWindow = nullptr;
    UIWindow* CastWindow = nullptr;
    UIWindow* RateUsWindow = nullptr;
    UIWindow* UINoAdsWindow = nullptr;
    // Asked at the start of the scene whether a daily reward waits; empty until the
    // daily reward manager answers it (then: none waits).
    std::function<bool()> DailyRewardWaiting;

    // Object names of the windows looked up among the manager's own descendants.
    static constexpr const char* kLossWindow = "LossWindow";
    static constexpr const char* kShopWindow = "ShopWindow";
    static constexpr const char* kEndLevel = "EndLevel";
    static constexpr const char* kBuyGrid = "BuyGrid";
    static constexpr const char* kPauseWindow = "PauseWindow";
    static constexpr const char* kCustomiseWindow = "CustomiseWindow";
    static constexpr const char* kBuyCustome = "BuyCustome";
    // Looked up in the loaded scenes when first opened.
    static constexpr const char* kSpecialOfferWindow = "SpecialOfferWindow";
    static constexpr const char* kUpdateRewardWindow = "UpdateRewardWindow";

    void OpenShopWindow();
    void OpenSpecialOfferWindow();
    void OpenNoAdsWindow();
    void OpenSetting();
    void OpenCastWindow();
    void OpenRateUs(bool isFirstTime);
    void OpenUpdateRewardWindow();
    void OpenPAuseWindow();
    void OpenBuyGrid();
    void OpenCustomizeWindow();
    // The confirmation window for buying one customisation item.
    void OpenBuyCustom(Custom* custom);
    // The in-level promotion window for one native ad.
    void OpenPromotionWindow(const NativeBannerInfo& native);
    // The rewarded-video window for a reward, after delayTime seconds of real time
    // (at least until the next frame, so a window closing this frame is gone first).
    void OpenVideoWindow(Reward reward, float delayTime);

    Panels CurrentPanel() const { return mCurrentPanel; }
    void OpenPanel(Panels panel, bool instalyCloseOther);
    void SetActiveLockOverlay(bool active);
    bool LockOverlayShown() const;
    // The menu adopts the start-up screen's logo where it stood, so it does not jump.
    void GetLogo(engine::GameObject* logo, engine::Vector2 postiton, engine::Vector2 size);
    // Where flying coins land: the header's coin counter, in reference space.
    engine::Vector2 CoinPos() const;
    void UpdateCoin(bool counting);
    void StartWin();

protected:
    void Start() override;

private:
    UIPanel* PanelAt(Panels panel) const;
    bool DailyRewardAvailable() const;
    engine::Routine SwitchPanel(Panels panel, bool instalyCloseOther);
    void ChangePanel(Panels panel);
    void OnGameStateChanged(StateOfGame current, StateOfGame last);
    engine::Routine Winning();
    engine::Routine OpeningVideoWindow(Reward reward, float delayTime);

    UIWindow* FindOwnWindow(const char* name) const;
    UIWindow* FindSceneWindow(const char* name) const;
    void OpenWindow(UIWindow* window, const char* what);
    void OpenWindowWith(UIWindow* window, const char* what, std::any argument);

    UIWindow* mLossWindow = nullptr;
    UIWindow* mShopWindow = nullptr;
    UIWindow* mEndLevel = nullptr;
    UIWindow* mGUIBuyGrid = nullptr;
    UIWindow* mPauseWindow = nullptr;
    UIWindow* mCustomiseWindow = nullptr;
    UIWindow* mBuyCustome = nullptr;
    UIWindow* mSpecialOfferWindow = nullptr;
    UIWindow* mUpdateRewardWindow = nullptr;
    Panels mCurrentPanel = Panels::Menu;
    engine::Subscription mGameState;
};
