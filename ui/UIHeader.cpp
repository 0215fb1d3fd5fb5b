/*
 * Runs the header's buttons and coin count. Awake subscribes to panel and coin events:
 * ChangeHeader then decides which buttons the new panel shows, and coin changes feed the counter.
 * Bind finds the nodes and wraps each click in a check that drops it while the end of a level is
 * showing. Clicks that pass go on to GUIManager, GamePlayManager or GameManager.
 */
#include "ui/UIHeader.hpp"

#include "core/GameManager.hpp"
#include "core/GamePlayManager.hpp"
#include "engine/Log.hpp"
#include "engine/ui/UiTree.hpp"
#include "persistence/Player.hpp"
#include "ui/GUIManager.hpp"
#include "ui/UIButton.hpp"
#include "ui/UICounter.hpp"
#include "ui/UITimer.hpp"
#include "ui/UIWindow.hpp"
#include "ui/ScreenNodes.hpp"

using engine::Log;

void UIHeader::Awake() {
    // Subscribed as it wakes, so the panel the scene opens on its first frame is seen too.
    mPanelChanged = GUIManager::OnPanelChanged.Subscribe([this](Panels last, Panels current) {
        ChangeHeader(last, current);
    });
    mCoinChanged = Player::OnCoinChanged.Subscribe([this](int currentCoin, int /*lastCoin*/, bool isDroped) {
        // Dropped coins are counted in by the fly-in when they land.
        if (!isDroped && CoinNumber) CoinNumber->Change(currentCoin, true);
    });
}

void UIHeader::ChangeHeader(Panels /*last*/, Panels current) {
    // Skips a button the scene does not have. The last argument is fixed to false because header
    // buttons are never shown as locked.
    auto show = [](UIButton* button, bool visible, bool animated) {
        if (button) button->Show(visible, animated, false);
    };
    const int panel = static_cast<int>(current);
    // Compares positions in the Panels enum, so the panels with a back button must stay together
    // between StageMenu and DailyQuests; a panel inserted there gets the button too.
    show(BackButton, panel >= static_cast<int>(Panels::StageMenu) && panel <= static_cast<int>(Panels::DailyQuests),
         !IsFirstTime);
    // On the first panel change these are hidden at once, with no exit animation. The calls below
    // then bring in what the panel needs, so the market button, for one, animates in from hidden.
    if (IsFirstTime) {
        show(MarketButton, false, false);
        show(SettingButton, false, false);
        show(ExitButton, false, false);
        show(CustomizeButton, false, false);
    }
    // The offer to remove ads is for players who have not bought it yet.
    const auto* player = Player::Instance();
    show(NoAds, player && !player->IsNoAds() && current == Panels::Game, true);
    show(ExitButton, current == Panels::Menu, true);
    show(PauseButton, current == Panels::Game, true);
    show(CustomizeButton, false, true);
    show(SettingButton, false, true);
    show(MarketButton, true, true);
    if (MarketAlert) {
        Log::Debug("market badge stays off: no ShopManager in the world");
        MarketAlert->SetActive(false);
    }
    if (auto* timer = mShopTimer) {
        Log::Debug("special-offer timer stays off: no SpecialOfferManager in the world");
        timer->Show(false, 0.0f);
    }
    // Cleared last, since both the back button and the block above depend on it.
    IsFirstTime = false;
}

void UIHeader::ChangeCoin(int worth, bool counting) {
    if (CoinNumber) CoinNumber->Change(worth, counting);
}

// Does not retrace earlier panels: whichever one is showing, back leads to the menu.
void UIHeader::Back_OnClick() {
    if (auto* gui = GUIManager::Instance()) gui->OpenPanel(Panels::Menu, false);
}

void UIHeader::Market_OnClick() {
    if (MarketAlert) MarketAlert->SetActive(false);
    if (auto* timer = mShopTimer) timer->Show(false, 0.0f);
    if (auto* gui = GUIManager::Instance()) gui->OpenShopWindow();
}

void UIHeader::Setting_OClick() {
    if (auto* gui = GUIManager::Instance()) gui->OpenSetting();
}

void UIHeader::Customize_OnClick() {
    if (auto* gui = GUIManager::Instance()) gui->OpenCustomizeWindow();
}

// True in two cases: an end window is open, or the level's state is already Complete or Loss on
// the game panel, which also covers the time before such a window opens. On other panels the state
// is ignored, so a finished level left behind does not block the header there. Without a
// GUIManager the answer is false.
bool UIHeader::LevelEndShown() {
    auto* gui = GUIManager::Instance();
    if (!gui) return false;
    for (const char* id : {"EndLevel", "LossWindow"}) {
        if (UIWindow* window = gui->Window(id); window && window->IsOpen()) return true;
    }
    const auto* play = GamePlayManager::Instance();
    if (!play || gui->CurrentPanel() != Panels::Game) return false;
    return play->GameState() == StateOfGame::Complete || play->GameState() == StateOfGame::Loss;
}

void UIHeader::PauseLevel_OnClick() {
    // Only a level in play pauses: pausing a lost or won level and going on would
    // put its last position back into play.
    auto* play = GamePlayManager::Instance();
    // A tap while the level is already paused stops here as well, so the pause window is not asked
    // for twice.
    if (!play || play->GameState() != StateOfGame::Game) return;
    // The state changes before the window is opened, so the level is already paused when the
    // window comes up.
    play->ChangeGameState(StateOfGame::Pause);
    if (auto* gui = GUIManager::Instance()) gui->OpenPAuseWindow();
}

void UIHeader::Exit_OnClick() {
    if (auto* game = GameManager::Instance()) game->Exit();
}

void UIHeader::Bind(ScreenNodes& nodes) {
    CoinNumber = nodes.Get<UICounter>("Coins");
    BackButton = nodes.Get<UIButton>("Back");
    SettingButton = nodes.Get<UIButton>("Setting");
    ExitButton = nodes.Get<UIButton>("Exit");
    NoAds = nodes.Get<UIButton>("NoAds");
    MarketButton = nodes.Get<UIButton>("Market");
    PauseButton = nodes.Get<UIButton>("Pause");
    CustomizeButton = nodes.Get<UIButton>("Customize");
    MarketAlert = nodes.Node("Market/Badge");
    mShopTimer = nodes.Get<UITimer>("Market/ShopTimer");
    // Wraps a click method so that the level-end check runs at each tap, not once at binding. The
    // handler keeps a plain pointer to the header, so the header must live as long as the buttons
    // can be tapped.
    auto unlessLevelEnd = [](void (UIHeader::*click)(), UIHeader* header) {
        return [click, header] {
            if (!LevelEndShown()) (header->*click)();
        };
    };
    nodes.OnClick("Back", unlessLevelEnd(&UIHeader::Back_OnClick, this));
    nodes.OnClick("Exit", unlessLevelEnd(&UIHeader::Exit_OnClick, this));
    nodes.OnClick("Pause", unlessLevelEnd(&UIHeader::PauseLevel_OnClick, this));
    nodes.OnClick("Setting", unlessLevelEnd(&UIHeader::Setting_OClick, this));
    nodes.OnClick("Customize", unlessLevelEnd(&UIHeader::Customize_OnClick, this));
    nodes.OnClick("NoAds", unlessLevelEnd(&UIHeader::NoAds_OnClick, this));
    nodes.OnClick("Market", unlessLevelEnd(&UIHeader::Market_OnClick, this));
}

void UIHeader::NoAds_OnClick() {
    if (auto* gui = GUIManager::Instance()) gui->OpenNoAdsWindow();
}
