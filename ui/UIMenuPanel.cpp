/*
 * Runs the main menu: it reveals and hides the buttons, badges and logo, and turns taps into
 * panels, windows or a level start. Bind must have connected the nodes before Opening, which
 * subscribes to events once, refreshes the labels and badges, then brings the buttons in by timed
 * steps; Closing hides them and switches the panel off. The lock tests decide both how a button is
 * shown and whether its tap opens the feature or a notice. RefreshButton recomputes the badges
 * from the managers, while a tap merely hides some of them until the next refresh.
 */
#include "ui/UIMenuPanel.hpp"

#include "ads/AdManager.hpp"

#include <algorithm>

#include "core/GameManager.hpp"
#include "core/GamePlayManager.hpp"
#include "core/GameRules.hpp"
#include "core/LevelManager.hpp"
#include "engine/Log.hpp"
#include "engine/ui/Components.hpp"
#include "engine/ui/Layout.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiTree.hpp"
#include "persistence/Player.hpp"
#include "progression/AchivmentManager.hpp"
#include "progression/DailyWheelManager.hpp"
#include "progression/QuestManager.hpp"
#include "services/UpdateManager.hpp"
#include "services/VersionControler.hpp"
#include "ui/GUIManager.hpp"
#include "ui/Strings.hpp"
#include "ui/UIAlert.hpp"
#include "ui/UIButton.hpp"
#include "ui/UIManager.hpp"
#include "ui/ScreenNodes.hpp"

using engine::Log;

namespace {

// Without a player the menu behaves as if level 1 were the furthest one reached.
int UnlockedLevel() {
    const Player* player = Player::Instance();
    return player ? player->UnlockedLevel() : 1;
}

void ShowButton(UIButton* button, bool show, bool withAnimation, bool isLocked = false) {
    if (button) button->Show(show, withAnimation, isLocked);
}

void SetShown(engine::GameObject* badge, bool shown) {
    if (badge) badge->SetActive(shown);
}

}  // namespace

std::string UIMenuPanel::LockedNotice(int level) {
    return Strings::Format("menu.feature_locked", {std::to_string(level)});
}

// The features' own managers say whether they are open; without one the menu's own gate stands in.
bool UIMenuPanel::IsQuestLocked() {
    const auto* quests = QuestManager::Instance();
    return quests ? quests->IsLocked() : UnlockedLevel() < GameRules::kQuestUnlockLevel;
}
// For whole levels this is the same test as "below the unlock level": with an unlock level of 10,
// level 9 is locked and level 10 is open.
bool UIMenuPanel::IsCustomizeLocked() { return UnlockedLevel() <= GameRules::kCustomizeUnlockLevel - 1; }
bool UIMenuPanel::IsDailyWheelLocked() { return UnlockedLevel() <= GameRules::kDailyWheelUnlockLevel - 1; }
bool UIMenuPanel::IsAchivmentLocked() {
    const auto* achivments = AchivmentManager::Instance();
    return achivments ? achivments->Locked() : UnlockedLevel() < GameRules::kAchivmentUnlockLevel;
}
bool UIMenuPanel::IsDailyChalengeLocked() { return UnlockedLevel() < GameRules::kDailyChalengeUnlockLevel; }

// True once the unlocked level has passed the last one: with a MaxLevel of 100, an unlocked level
// of 101 can count as finished, while 100 cannot, since that level is still to be played.
bool UIMenuPanel::AllLevelsPlayed() {
    const Player* player = Player::Instance();
    return player && player->IsMaxLevel() && player->MaxLevel() < player->UnlockedLevel();
}

// Called from Opening under the mIsInit flag, so reopening the menu does not subscribe again.
void UIMenuPanel::Init() {
    mIsInit = true;
    mLevelUnlocked = Player::OnLevelUnlocked.Subscribe([this](int) { RefreshButton(); });
    // The badges that promise a reward for a video follow the videos as they come.
    mAdAvailable = AdManager::OnAdAvailable.Subscribe([this](AdZoneType) {
        // A hidden menu can skip this, because Opening refreshes the badges anyway.
        if (IsActive()) RefreshButton();
    });
}

void UIMenuPanel::RefreshButton() {
    if (LevelText) {
        LevelText->text = AllLevelsPlayed() ? Strings::Get("button.see_levels")
                                            : Strings::Format("menu.level", {std::to_string(UnlockedLevel())});
    }
    // Once all levels are played, the unlocked level lies past the last one, so its difficulty is
    // not asked for.
    SetShown(LevelHard, !AllLevelsPlayed() && GameRules::IsHardLevel(UnlockedLevel()));
    const auto* achivments = AchivmentManager::Instance();
    SetShown(AchivmentsAlert, achivments && achivments->AnyAchimentAvalable());
    const auto* wheel = DailyWheelManager::Instance();
    const bool wheelOpen = !IsDailyWheelLocked() && wheel && wheel->HasGifts();
    // wheelOpen already includes the null check, so wheel is read only when it exists.
    const bool ticketWaiting = wheelOpen && wheel->WheelTickets() > 0;
    SetShown(DailyWheelAvailableAlert, ticketWaiting);
    // One badge in the corner: the video's only when no ticket already calls.
    SetShown(DailyAvailableVideoAlert,
             wheelOpen && !ticketWaiting && AdManager::AdVideoAvailableForToday(AdZoneType::DailyWheel));
    const auto* quests = QuestManager::Instance();
    // A locked quest feature gives no sequence, which switches off both quest badges below.
    const QuestSequence* sequence = quests && !quests->IsLocked() ? quests->CurrentSequence() : nullptr;
    const bool questWaiting = sequence && sequence->IsAnyUnClaimedQuestAvailable();
    SetShown(DailyQuestAvailable, questWaiting);
    // As with the wheel, the video badge gives way when there is already something to claim.
    SetShown(DailyQuestVideoAvailable,
             !questWaiting && QuestStarsLeftToWin() && AdManager::AdVideoAvailable(AdZoneType::QuestStar));
}

bool UIMenuPanel::QuestStarsLeftToWin() {
    // With the bar full the quest panel hides its video button: no badge may promise it.
    const auto* quests = QuestManager::Instance();
    const QuestSequence* sequence = quests && !quests->IsLocked() ? quests->CurrentSequence() : nullptr;
    return sequence && !quests->IsFinished() && sequence->HasStarsToWin();
}

// Acts only when the wish and the state differ: possible but not showing puts the banner up,
// showing but no longer possible takes it down. Without a GameManager both are false and nothing
// happens.
void UIMenuPanel::CheckStandardBanner() {
    const auto* game = GameManager::Instance();
    const bool possible = game && game->IsStantdardAdsPossible();
    const bool showing = game && game->IsStandardAdsAvailable();
    if (possible && !showing) {
        AdManager::ShowStandardBanner(StandardBannerInfo(AdZoneType::StandardBanner, AdProviders::Brimox,
                                                         BannerType::BANNER_320x50, BannerPosition::Down));
    } else if (!possible && showing) {
        AdManager::HideStandardBanner(AdZoneType::StandardBanner);
    }
}

engine::Routine UIMenuPanel::Opening() {
    // Settled before the layout, because the grid's offset below depends on whether the banner is
    // available.
    CheckStandardBanner();
    if (!mIsInit) Init();
    SetActiveLogo(true, true);
    for (UIButton* b : {LevelButton, UpdateButton, DailyWheelButton, AchivmentButton, DailyChalengeButton, LevelsButton,
                        QuestButton}) {
        // Hidden without animation, so the staged reveal below starts from a clean slate even when
        // the menu is reopened.
        ShowButton(b, false, false);
    }
    if (mGridlayout) {
        const auto* game = GameManager::Instance();
        const float up = game && game->IsStandardAdsAvailable() ? kGridYWithBanner : kGridY;
        // Measured up from the bottom edge the grid hangs from.
        if (auto* rt = mGridlayout->gameObject().GetComponent<engine::ui::RectTransform>()) rt->anchoredPosition = {0.0f, -up};
    }
    RefreshButton();
    // The badge offers stars for a video only once one is loaded: it is asked for here,
    // not first when the quest panel opens.
    if (QuestStarsLeftToWin() && !AdManager::AdVideoAvailable(AdZoneType::QuestStar)) {
        // The subscription made in Init refreshes the badge when an available video is announced.
        AdManager::PrepareAdd(AdZoneType::QuestStar);
    }
    // The waits add up to this order: the level button at about 0.5 s, settings at 0.7 s,
    // customize at 0.8 s. The feature buttons follow at once, or at 0.9 s when the update button
    // is shown between them.
    co_await engine::WaitForSeconds(0.5);
    ShowButton(LevelButton, true, true);
    co_await engine::WaitForSeconds(0.2);
    ShowButton(SettingButton, true, true);
    co_await engine::WaitForSeconds(0.1);
    ShowButton(CustomizeButton, true, true, IsCustomizeLocked());
    if (const auto* versions = VersionControler::Instance(); versions && versions->UpdateAvailble()) {
        ShowButton(UpdateButton, true, true);
        co_await engine::WaitForSeconds(0.1);
    }
    ShowButton(LevelsButton, true, true);
    ShowButton(DailyWheelButton, true, true, IsDailyWheelLocked());
    ShowButton(AchivmentButton, true, true, IsAchivmentLocked());
    ShowButton(DailyChalengeButton, true, true, IsDailyChalengeLocked());
    ShowButton(QuestButton, true, true, IsQuestLocked());
    co_await engine::WaitForSeconds(1.0);
    // Asked for only after the last wait, so the reward window opens about a second after the
    // feature buttons start to appear.
    if (const auto* update = UpdateManager::Instance(); update && update->UpdateReward()) {
        if (auto* gui = GUIManager::Instance()) gui->OpenUpdateRewardWindow();
    }
}

// Gives the button animations and the logo's fade 0.1 s before the whole panel goes inactive. The
// panel must be switched off last, since its routines end with it.
engine::Routine UIMenuPanel::Closing() {
    for (UIButton* b : {LevelButton, DailyWheelButton, LevelsButton, DailyChalengeButton, AchivmentButton, QuestButton,
                        SettingButton, CustomizeButton, UpdateButton}) {
        ShowButton(b, false, true);
    }
    SetActiveLogo(false, true);
    co_await engine::WaitForSeconds(0.1);
    gameObject().SetActive(false);
}

// Adopts the logo as a child of this panel; until then SetActiveLogo does nothing. Position, size
// and scale are written after the change of parent, so the values from the old place do not carry
// over.
void UIMenuPanel::GetLogo(engine::GameObject* logo, engine::Vector2 postiton, engine::Vector2 size) {
    if (!logo) return;
    mLogo = logo;
    logo->SetParent(&gameObject());
    if (auto* rt = logo->GetComponent<engine::ui::RectTransform>()) {
        rt->anchoredPosition = postiton;
        rt->sizeDelta = size;
        rt->localScale = {1.0f, 1.0f};
    }
    mLogoGroup = logo->GetComponent<engine::ui::CanvasGroup>();
    // The logo only fades; it must not take the taps aimed at what lies under it.
    if (!mLogoGroup) mLogoGroup = &logo->AddComponentWith<engine::ui::CanvasGroup>([](engine::ui::CanvasGroup& g) {
        g.blocksRaycasts = false;
    });
}

void UIMenuPanel::SetActiveLogo(bool active, bool withTransition) {
    if (!mLogo || !mLogoGroup) return;
    // Two fades at once would pull alpha in opposite directions every frame, and neither might
    // reach its end.
    if (mLogoRoutine) StopRoutine(mLogoRoutine);
    mLogoRoutine = StartRoutine(ShowingLogo(active, withTransition));
}

// Fades from the current alpha, so an interrupted fade continues without a jump. A full fade in
// takes about 20 frames at 0.05 each, a full fade out about 5 at 0.2 each. Without a transition
// only the last line applies.
engine::Routine UIMenuPanel::ShowingLogo(bool active, bool withTransition) {
    auto* group = mLogoGroup;
    if (!group) co_return;
    if (withTransition && active) {
        while (group->alpha < 1.0f) {
            // Kept in range at every step: the routine dies with the panel, maybe before its last line.
            group->alpha = std::min(1.0f, group->alpha + 0.05f);
            co_await engine::NextFrame{};
        }
    } else if (withTransition) {
        while (group->alpha > 0.0f) {
            group->alpha = std::max(0.0f, group->alpha - 0.2f);
            co_await engine::NextFrame{};
        }
    }
    group->alpha = active ? 1.0f : 0.0f;
}

void UIMenuPanel::StartLevel_OnClick() {
    // With no next level to start, the button leads to the level list instead, matching its "see
    // levels" label.
    if (AllLevelsPlayed()) {
        if (auto* gui = GUIManager::Instance()) gui->OpenPanel(Panels::StageMenu, false);
        return;
    }
    auto* levels = LevelManager::Instance();
    auto* play = GamePlayManager::Instance();
    // Both are checked before either is used, so no level is loaded without a game to play it.
    if (!levels || !play) {
        Log::Warning("the next level cannot start: no level catalogue or game in the world");
        return;
    }
    // The level must be loaded before the game is started on it.
    levels->LoadLevel(UnlockedLevel());
    play->StartTheGame();
}

void UIMenuPanel::Levels_OnClick() {
    if (auto* gui = GUIManager::Instance()) gui->OpenPanel(Panels::StageMenu, false);
}

// The shared path for features that open as panels. The panel argument must hold a Panels value,
// as it is cast straight back; unlockLevel is used only for the text of the notice.
void UIMenuPanel::OpenFeature(bool locked, int unlockLevel, int panel) {
    if (locked) {
        UIAlertManager::Show(LockedNotice(unlockLevel));
        return;
    }
    if (auto* gui = GUIManager::Instance()) gui->OpenPanel(static_cast<Panels>(panel), false);
}

void UIMenuPanel::DailyWheel_OnClick() {
    // Read once, so that opening the panel and hiding the badge follow the same answer.
    const bool locked = IsDailyWheelLocked();
    OpenFeature(locked, GameRules::kDailyWheelUnlockLevel, static_cast<int>(Panels::DailyWheel));
    // Only hidden, not settled: the next RefreshButton shows the badge again if a ticket is still
    // waiting. After a locked tap it stays untouched.
    if (!locked) SetShown(DailyWheelAvailableAlert, false);
}

void UIMenuPanel::Achivment_OnClick() {
    const bool locked = IsAchivmentLocked();
    OpenFeature(locked, GameRules::kAchivmentUnlockLevel, static_cast<int>(Panels::Achivments));
    if (!locked) SetShown(AchivmentsAlert, false);
}

void UIMenuPanel::DailyChalenge_OnClick() {
    OpenFeature(IsDailyChalengeLocked(), GameRules::kDailyChalengeUnlockLevel, static_cast<int>(Panels::DailyChalenges));
}

void UIMenuPanel::Quest_OnClick() {
    const bool locked = IsQuestLocked();
    OpenFeature(locked, GameRules::kQuestUnlockLevel, static_cast<int>(Panels::DailyQuests));
    // Both badges go, since either could be the one showing.
    if (!locked) {
        SetShown(DailyQuestAvailable, false);
        SetShown(DailyQuestVideoAvailable, false);
    }
}

void UIMenuPanel::Setting_OnClick() {
    if (auto* gui = GUIManager::Instance()) gui->OpenSetting();
}

// Customize opens a window rather than a panel, so it repeats the lock check instead of going
// through OpenFeature.
void UIMenuPanel::Customize_OnClick() {
    if (IsCustomizeLocked()) {
        UIAlertManager::Show(LockedNotice(GameRules::kCustomizeUnlockLevel));
        return;
    }
    if (auto* gui = GUIManager::Instance()) gui->OpenCustomizeWindow();
}

void UIMenuPanel::UpdateButton_OnClick() {
    if (auto* ui = UIManager::Instance()) {
        ui->OpenUpdateWindow();
    } else {
        Log::Debug("update window not opened: no UIManager in the world");
    }
}

// Paths are those of the menu's node tree, so renaming a node there means changing it here, often
// in two places: the lookup and the click. The click handlers capture this panel, which must
// therefore outlive them.
void UIMenuPanel::Bind(ScreenNodes& nodes) {
    LevelButton = nodes.Get<UIButton>("Level");
    LevelText = nodes.Get<engine::ui::Text>("Level/Text");
    LevelHard = nodes.Node("Level/Hard");
    LevelsButton = nodes.Get<UIButton>("Levels");
    UpdateButton = nodes.Get<UIButton>("Update");
    SettingButton = nodes.Get<UIButton>("Setting");
    CustomizeButton = nodes.Get<UIButton>("Customize");
    mGridlayout = nodes.Get<engine::ui::GridLayout>("Features");
    QuestButton = nodes.Get<UIButton>("Features/Quests");
    DailyWheelButton = nodes.Get<UIButton>("Features/DailyWheel");
    AchivmentButton = nodes.Get<UIButton>("Features/Achivments");
    DailyChalengeButton = nodes.Get<UIButton>("Features/DailyChalenge");
    DailyQuestAvailable = nodes.Node("Features/Quests/Badge");
    DailyQuestVideoAvailable = nodes.Node("Features/Quests/VideoBadge");
    DailyWheelAvailableAlert = nodes.Node("Features/DailyWheel/TicketBadge");
    DailyAvailableVideoAlert = nodes.Node("Features/DailyWheel/VideoBadge");
    AchivmentsAlert = nodes.Node("Features/Achivments/Badge");
    nodes.OnClick("Level", [this] { StartLevel_OnClick(); });
    nodes.OnClick("Levels", [this] { Levels_OnClick(); });
    nodes.OnClick("Update", [this] { UpdateButton_OnClick(); });
    nodes.OnClick("Setting", [this] { Setting_OnClick(); });
    nodes.OnClick("Customize", [this] { Customize_OnClick(); });
    nodes.OnClick("Features/Quests", [this] { Quest_OnClick(); });
    nodes.OnClick("Features/DailyWheel", [this] { DailyWheel_OnClick(); });
    nodes.OnClick("Features/Achivments", [this] { Achivment_OnClick(); });
    nodes.OnClick("Features/DailyChalenge", [this] { DailyChalenge_OnClick(); });
}
