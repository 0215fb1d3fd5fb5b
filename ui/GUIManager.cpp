/*
 * Decides which full-screen panel and which windows the player sees. Bind fills the panels, header
 * and lock overlay and has to run before Start, which closes the panels and picks the first one.
 * Later panel changes go from OpenPanel through the SwitchPanel routine to ChangePanel, while
 * windows are found by id and opened above the rest. Game state events bring in the level panel
 * and stage the win and the loss. Those routines share the lock overlay, and while it shows, Back
 * swallows the key.
 */
#include "ui/GUIManager.hpp"

#include "ads/AdManager.hpp"

#include "core/UIDeck.hpp"

#include <cmath>
#include <string>

#include "ads/NativeBannerInfo.hpp"
#include "core/GamePlayManager.hpp"
#include "core/UIDeck.hpp"
#include "core/UIHypeManager.hpp"
#include "engine/Log.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiTree.hpp"
#include "persistence/Player.hpp"
#include "presentation/FxManager.hpp"
#include "presentation/SoundManager.hpp"
#include "progression/Custom.hpp"
#include "ui/UICounter.hpp"
#include "ui/Strings.hpp"
#include "ui/UIHeader.hpp"
#include "ui/UIManager.hpp"
#include "ui/UIMenuPanel.hpp"
#include "ui/UIPanel.hpp"
#include "ui/UIWindow.hpp"
#include "ui/ScreenNodes.hpp"

using engine::Log;

// A value outside the enum reads as "Menu", so the result can always be put in a message; the
// names must stay in the order of Panels.
const char* PanelName(Panels panel) {
    static const char* const kNames[kPanelCount] = {"Menu",       "Game",           "StageMenu",   "Achivments",
                                                    "DailyWheel", "DailyChalenges", "DailyQuests", "DailyReward"};
    const int i = static_cast<int>(panel);
    return i >= 0 && i < kPanelCount ? kNames[i] : "Menu";
}

UIPanel* GUIManager::PanelAt(Panels panel) const {
    // A negative value turns into a huge index, so the one comparison below catches both ends, and
    // also a call made before Bind, when the vector is empty.
    const auto i = static_cast<std::size_t>(panel);
    if (i >= AllPanels.size() || !AllPanels[i]) return nullptr;
    return AllPanels[i];
}

// The match is exact, capitals included: "StageMenu" gives panel 2, "stagemenu" gives nothing.
std::optional<Panels> PanelNamed(std::string_view name) {
    for (int i = 0; i < kPanelCount; ++i) {
        if (name == PanelName(static_cast<Panels>(i))) return static_cast<Panels>(i);
    }
    return std::nullopt;
}

void GUIManager::Bind(ScreenNodes& nodes) {
    LockOverLay = nodes.Node("LockOverlay");
    Header = nodes.Get<UIHeader>("Header");
    // Sized before filling, so a panel's place comes from its id and not from its order in the
    // scene, and a missing one leaves a null that later code checks for.
    AllPanels.assign(kPanelCount, nullptr);
    for (UIPanel* panel : nodes.All<UIPanel>("Panels")) {
        const auto which = PanelNamed(panel->PanelId);
        if (!which) {
            nodes.Report("Panels",
                         "holds a panel whose \"panel\" is \"" + panel->PanelId + "\", none of the game's panels");
            continue;
        }
        auto& slot = AllPanels[static_cast<std::size_t>(*which)];
        if (slot) nodes.Report("Panels", std::string("holds two panels ") + PanelName(*which));
        // Of two panels with one name the later one takes the place, after the report.
        slot = panel;
    }
    for (int i = 0; i < kPanelCount; ++i) {
        if (!AllPanels[static_cast<std::size_t>(i)]) {
            nodes.Report("Panels", std::string("has no panel ") + PanelName(static_cast<Panels>(i)));
        }
    }
}

// Can run again at any time: emplace never replaces an entry, so windows already known keep their
// place and new ones are added.
void GUIManager::CollectWindows() {
    // Every window whose description registered it, in every loaded scene
    // (the update window lives on from the start-up scene).
    for (const auto& object : world().objects()) {
        if (object->destroyed()) continue;
        auto* window = object->GetComponent<UIWindow>();
        if (!window || window->WindowId.empty()) continue;
        auto [at, added] = mWindows.emplace(window->WindowId, window);
        // Meeting the same window on a later pass is normal; the warning is for a different window
        // under a taken id.
        if (!added && at->second != window) {
            Log::Warning("two windows register the id " + window->WindowId + "; the first one found opens");
        }
    }
}

UIWindow* GUIManager::Window(std::string_view id) {
    auto found = mWindows.find(id);
    if (found == mWindows.end()) {
        // A window built after the last look (an added scene) is found now.
        CollectWindows();
        found = mWindows.find(id);
    }
    return found == mWindows.end() ? nullptr : found->second;
}

// The registry holds plain pointers, so a window has to be forgotten before it goes. The pointer
// is compared because a second window with the same id may be the one leaving, and that must not
// remove the registered one.
void GUIManager::Forget(const UIWindow& window) {
    auto found = mWindows.find(window.WindowId);
    if (found != mWindows.end() && found->second == &window) mWindows.erase(found);
}

bool GUIManager::Open(std::string_view id, std::any argument) {
    UIWindow* window = Window(id);
    if (!window) {
        Log::Warning("window " + std::string(id) + " not opened: no screen description registers it");
        return false;
    }
    // Last among its siblings means drawn over them, which is also the order TopWindow goes by
    // when Back looks for the window to step back from.
    window->gameObject().SetAsLastSibling();
    window->Open(std::move(argument));
    return true;
}

UIWindow* GUIManager::TopWindow() const {
    UIWindow* top = nullptr;
    // The walk follows the draw order and each open window replaces the one found before, so the
    // last one drawn is left at the end.
    engine::ui::VisitInDrawOrder(world(), [&top](engine::GameObject& node) {
        if (auto* window = node.GetComponent<UIWindow>(); window && window->IsOpen()) top = window;
        return true;
    });
    return top;
}

bool GUIManager::Back() {
    // A panel on its way in or out takes no step until it has arrived.
    if (LockOverlayShown()) return true;
    if (UIWindow* window = TopWindow()) {
        window->Back();
        return true;
    }
    switch (mCurrentPanel) {
        case Panels::Menu: return false;
        case Panels::Game: {
            auto* play = GamePlayManager::Instance();
            // Outside running play, such as during the win or loss staging, nothing is paused, but
            // the press still counts as used and does not lead to the quit question.
            if (play && play->GameState() == StateOfGame::Game && Header) Header->PauseLevel_OnClick();
            return true;
        }
        default: OpenPanel(Panels::Menu, false); return true;
    }
}

void GUIManager::OpenBuyCustom(Custom* custom) {
    if (!custom) {
        Log::Warning("BuyCustome not opened: no item to buy");
        return;
    }
    // The argument holds a Custom pointer, not a copy, so the item must outlive the window's use
    // of it.
    Open("BuyCustome", custom);
}

void GUIManager::OpenPromotionWindow(const NativeBannerInfo& native) { Open("PromotionWindow", native); }

void GUIManager::OpenVideoWindow(Reward reward, float delayTime) {
    StartRoutine(OpeningVideoWindow(std::move(reward), delayTime));
}

// Takes the reward by value because the routine runs on after OpenVideoWindow has returned and
// must own what it hands over.
engine::Routine GUIManager::OpeningVideoWindow(Reward reward, float delayTime) {
    // A broken delay (negative, not a number) waits the shortest time instead of for ever.
    const double delay = std::isfinite(delayTime) && delayTime > 0.0f ? delayTime : 0.0;
    co_await engine::WaitForSecondsRealtime(delay);
    Open("VideoWindow", std::move(reward));
}

void GUIManager::OpenShopWindow() { Open("ShopWindow"); }

void GUIManager::AskToVisitShop() {
    auto* ui = UIManager::Instance();
    if (!ui) {
        Log::Debug("question \"" + Strings::Get("dialog.no_coin_shop") + "\" (yes opens the shop) skipped: no UIManager in the world");
        return;
    }
    ui->CreateDialogBox(DialogType::Question, Strings::Get("dialog.no_coin_shop"), [] {
        // The answer comes later, so the manager is looked up again then instead of being kept
        // from the time of the question.
        if (auto* gui = GUIManager::Instance()) gui->OpenShopWindow();
    }, nullptr);
}
void GUIManager::OpenSpecialOfferWindow() { Open("SpecialOfferWindow"); }
void GUIManager::OpenNoAdsWindow() { Open("NoAdsWindow"); }
void GUIManager::OpenSetting() { Open("SettingWindow"); }
void GUIManager::OpenCastWindow() { Open("CastWindow"); }
void GUIManager::OpenRateUs(bool isFirstTime) { Open("RateUsWindow", isFirstTime); }
void GUIManager::OpenUpdateRewardWindow() { Open("UpdateRewardWindow"); }
void GUIManager::OpenPAuseWindow() { Open("PauseWindow"); }
void GUIManager::OpenBuyGrid() { Open("BuyGrid"); }
void GUIManager::OpenCustomizeWindow() { Open("CustomiseWindow"); }

// The order matters: the subscription stands before the first level is started, so that its
// Initialize event reaches OnGameStateChanged and opens the level panel. The panels are closed at
// once before that, so the first one opens on an empty screen.
void GUIManager::Start() {
    CollectWindows();
    mGameState = GamePlayManager::OnGameStateChanged.Subscribe(
        [this](StateOfGame current, StateOfGame last) { OnGameStateChanged(current, last); });
    for (auto* panel : AllPanels) {
        if (panel) panel->Close(true);
    }
    const auto* player = Player::Instance();
    // Without a player, or with a count of 0 or 1, the branches below run instead. ChangePanel is
    // called directly, as there is no earlier panel to wait for.
    if (player && player->NumberOfPlay() >= 2) {
        ChangePanel(DailyRewardAvailable() ? Panels::DailyReward : Panels::Menu);
    } else if (auto* play = GamePlayManager::Instance()) {
        // The very first launch goes straight into level 1.
        play->ChangeGameState(StateOfGame::Initialize);
    } else {
        Log::Warning("no GamePlayManager to start the first level; opening the menu");
        ChangePanel(Panels::Menu);
    }
    UpdateCoin(false);
}

bool GUIManager::DailyRewardAvailable() const {
    // Calling an empty std::function throws, so an unset one is answered here with no reward.
    if (!DailyRewardWaiting) {
        Log::Debug("no daily reward looked for: nothing tells the panels whether one waits");
        return false;
    }
    return DailyRewardWaiting();
}

void GUIManager::OpenPanel(Panels panel, bool instalyCloseOther) {
    // Refused here because ChangePanel would store the value as the current panel without checking
    // it.
    if (static_cast<int>(panel) < 0 || static_cast<int>(panel) >= kPanelCount) {
        Log::Error("no panel " + std::to_string(static_cast<int>(panel)) + "; staying on " + PanelName(mCurrentPanel));
        return;
    }
    StartRoutine(SwitchPanel(panel, instalyCloseOther));
}

// Closes the current panel, waits until it is inactive and then opens the new one, so the two do
// not overlap. With no active panel the wait is skipped and the change happens straight away. The
// overlay covers the whole time in between.
engine::Routine GUIManager::SwitchPanel(Panels panel, bool instalyCloseOther) {
    SetActiveLockOverlay(true);
    if (auto* current = PanelAt(mCurrentPanel); current && current->IsActive()) current->Close(instalyCloseOther);
    // Read afresh each frame: another switch may have moved the current panel meanwhile.
    while (PanelAt(mCurrentPanel) && PanelAt(mCurrentPanel)->IsActive()) co_await engine::NextFrame{};
    ChangePanel(panel);
    SetActiveLockOverlay(false);
}

void GUIManager::ChangePanel(Panels panel) {
    const Panels last = mCurrentPanel;
    // Set before Open and the event, so whoever asks for CurrentPanel from inside either already
    // gets the new one. A panel missing from the scene is logged, yet it still becomes current and
    // is announced.
    mCurrentPanel = panel;
    if (auto* next = PanelAt(panel)) {
        next->Open();
    } else {
        Log::Error(std::string("panel ") + PanelName(panel) + " is missing from the scene");
    }
    OnPanelChanged.Invoke(last, mCurrentPanel);
}

void GUIManager::SetActiveLockOverlay(bool active) {
    if (LockOverLay) LockOverLay->SetActive(active);
}

bool GUIManager::LockOverlayShown() const { return LockOverLay && LockOverLay->activeSelf(); }

void GUIManager::OnGameStateChanged(StateOfGame current, StateOfGame /*last*/) {
    // A start is announced Game first, then Initialize: the level panel opens
    // on the Initialize event although the state is already Game. The end
    // windows show only while their state still holds: a handler ahead of
    // this one may have started another level from inside the same event.
    const auto* play = GamePlayManager::Instance();
    // current is the state the event announces, now the state that holds at this moment. If an
    // earlier handler answers Complete by starting a level, current is Complete but now is not,
    // and the win is not staged.
    const StateOfGame now = play ? play->GameState() : current;
    switch (current) {
        case StateOfGame::Initialize: OpenPanel(Panels::Game, false); break;
        case StateOfGame::Complete:
            if (now == StateOfGame::Complete) StartWin();
            break;
        case StateOfGame::Loss:
            if (now == StateOfGame::Loss) StartRoutine(Losing());
            break;
        default: break;
    }
}

// A loss is given a beat before its window: the last tile lands, the full row
// shakes to the loss sound, and only then does the window cover it (0.6 to 0.8 s).
engine::Routine GUIManager::Losing() {
    SetActiveLockOverlay(true);
    // The second chance's video loads during the beat, so the window can offer it at once.
    AdManager::PrepareAdd(AdZoneType::LastChance);
    auto* deck = UIDeck::Instance();
    // Waits for the deck to show all its tiles, in steps of 1/60 s and for about 0.4 s at most, so
    // a deck that never gets there cannot hold back the loss window. The deck is fetched again
    // after each step, as it may go while the routine sleeps.
    for (double waited = 0; deck && !deck->ShowsWholeDeck() && waited < 0.4; waited += 1.0 / 60) {
        co_await engine::WaitForSecondsRealtime(1.0 / 60);
        deck = UIDeck::Instance();
    }
    if (deck) deck->Shake();
    if (auto* sound = SoundManager::Instance()) sound->Play(sound->Loss);
    co_await engine::WaitForSecondsRealtime(kLossBeat);
    SetActiveLockOverlay(false);
    // A second chance or a new level may have come meanwhile.
    const auto* play = GamePlayManager::Instance();
    if (!play || play->GameState() == StateOfGame::Loss) Open("LossWindow");
}

void GUIManager::StartWin() { StartRoutine(Winning()); }

// Staged in steps: praise after 0.2 s, stars and sound 0.1 s later, the end window after one more
// second, about 1.3 s in all at normal game speed. The first two waits follow game time, the last
// one real time. A missing helper skips its own step and the window still opens.
engine::Routine GUIManager::Winning() {
    SetActiveLockOverlay(true);
    co_await engine::WaitForSeconds(0.2);
    if (auto* hype = UIHypeManager::Instance()) {
        hype->Show();
    } else {
        Log::Debug("praise pop-up skipped: no UIHypeManager in the scene");
    }
    co_await engine::WaitForSeconds(0.1);
    if (auto* fx = FxManager::Instance()) {
        fx->GenerateWinStars();
    } else {
        Log::Debug("win stars skipped: no FxManager in the scene");
    }
    if (auto* sound = SoundManager::Instance()) sound->PlayEndLevel();
    co_await engine::WaitForSecondsRealtime(1.0);
    SetActiveLockOverlay(false);
    Open("EndLevel");
}

void GUIManager::GetLogo(engine::GameObject* logo, engine::Vector2 postiton, engine::Vector2 size) {
    auto* menu = PanelAt(Panels::Menu);
    if (!logo || !menu) {
        Log::Warning("the start-up logo has no menu to go to");
        return;
    }
    // The panels are searched with their children, and the first UIMenuPanel found takes the logo
    // and places it itself. Without one, the logo is hung directly under the menu panel with the
    // given place and size.
    std::vector<UIMenuPanel*> menus;
    for (auto* panel : AllPanels) {
        if (panel) engine::ui::FindAllInChildren(panel->gameObject(), menus);
    }
    if (!menus.empty()) {
        menus.front()->GetLogo(logo, postiton, size);
        return;
    }
    logo->SetParent(&menu->gameObject());
    if (auto* rect = logo->GetComponent<engine::ui::RectTransform>()) {
        rect->anchoredPosition = postiton;
        rect->sizeDelta = size;
    }
}

engine::Vector2 GUIManager::CoinPos() const {
    // The position comes from the counter's own rectangle, so the coins follow the header wherever
    // the layout puts it.
    auto* rect = Header && Header->CoinNumber ? Header->CoinNumber->gameObject().GetComponent<engine::ui::RectTransform>()
                                              : nullptr;
    // Without a header the coins fly to the top of the screen.
    if (!rect) return {engine::ui::kReferenceWidth * 0.5f, 0.0f};
    return rect->WorldRect().Center();
}

void GUIManager::UpdateCoin(bool counting) {
    const auto* player = Player::Instance();
    if (Header && player) Header->ChangeCoin(player->Coin(), counting);
}
