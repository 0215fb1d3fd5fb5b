#pragma once
#include <any>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/StateOfGame.hpp"
#include "progression/Reward.hpp"
#include "engine/Event.hpp"
#include "engine/Math.hpp"
#include "engine/Object.hpp"
#include "engine/Routine.hpp"
#include "engine/Singleton.hpp"

class Custom;
class ScreenNodes;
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

// Panels by their name in descriptions ("Menu", "StageMenu"); nothing for another name.
std::optional<Panels> PanelNamed(std::string_view name);

// Shows one full-screen panel at a time, opens the windows by the ids their
// descriptions register, and stages the screens after a level.
class GUIManager : public engine::Behaviour, public engine::Singleton<GUIManager> {
public:
    using ChangePanelCallBack = std::function<void(Panels lastPanel, Panels currentPanel)>;
    static inline engine::Event<Panels, Panels> OnPanelChanged;

    // Scene settings, bound from the description: the panels under "Panels"
    // by their ids, in the order of Panels; the lock overlay; the header.
    std::vector<UIPanel*> AllPanels;
    engine::GameObject* LockOverLay = nullptr;
    UIHeader* Header = nullptr;
    // Asked at the start of the scene whether a daily reward waits; empty until the
    // daily reward manager answers it (then: none waits).
    std::function<bool()> DailyRewardWaiting;

    void Bind(ScreenNodes& nodes);

    // Opens the window a description registered under id ("window": id), with
    // an argument for it to read, on top of every window already open (the
    // shop asked for from another window's question comes above that window).
    // False, logged, when no window has that id.
    bool Open(std::string_view id, std::any argument = {});
    // The window registered under id in the loaded scenes; null when there is none.
    UIWindow* Window(std::string_view id);
    // A window that goes leaves the registry.
    void Forget(const UIWindow& window);

    // The operations other parts of the game call by name.
    void OpenShopWindow();
    // Short of coins for something: asks whether to visit the shop; yes opens it.
    static void AskToVisitShop();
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

    // The back key, one step a press: the top-most open window has its say, else a
    // panel other than the menu goes back (the level pauses); false when nothing
    // is left to step back from (the menu, bare), where the game asks to quit.
    bool Back();
    // The open window drawn above all others; null when none is open.
    UIWindow* TopWindow() const;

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
    // Seconds the shaken full deck shows before the loss window.
    static constexpr double kLossBeat = 0.35;

protected:
    void Start() override;

private:
    UIPanel* PanelAt(Panels panel) const;
    bool DailyRewardAvailable() const;
    engine::Routine SwitchPanel(Panels panel, bool instalyCloseOther);
    void ChangePanel(Panels panel);
    void OnGameStateChanged(StateOfGame current, StateOfGame last);
    engine::Routine Winning();
    engine::Routine Losing();
    engine::Routine OpeningVideoWindow(Reward reward, float delayTime);

    void CollectWindows();

    std::map<std::string, UIWindow*, std::less<>> mWindows;
    Panels mCurrentPanel = Panels::Menu;
    engine::Subscription mGameState;
};
