/*
 * Runs the win window: a timed opening that fills the earned stars, flies in the coins and brings
 * up the buttons, and the handlers that lead away from it. Bind comes first, since it fills the
 * pointers and gives the progress bar ShowButtons as a callback. On a Normal level the bar asks
 * for the buttons after its count; otherwise Opening shows them itself. ShowButtons sets
 * mFinished, and from then until the next opening Skip does nothing. Next, Retry_OnClick and
 * Home_OnClick each close the window and call ShowContentOrAds.
 */
#include "core/GUIEndLevel.hpp"

#include "ads/ShowContentAndAdsManager.hpp"

#include <string>

#include "core/GameManager.hpp"
#include "core/GamePlayManager.hpp"
#include "core/GameRules.hpp"
#include "core/LevelManager.hpp"
#include "core/StarCoin.hpp"
#include "core/UIStar.hpp"
#include "engine/Log.hpp"
#include "engine/ui/Animator.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiTree.hpp"
#include "persistence/Player.hpp"
#include "presentation/FxManager.hpp"
#include "presentation/SoundManager.hpp"
#include "progression/GUIProgressBar.hpp"
#include "ui/GUIManager.hpp"
#include "ui/Strings.hpp"
#include "ui/UIButton.hpp"
#include "ui/UIDialogBox.hpp"
#include "ui/UIDynamicText.hpp"
#include "ui/UIManager.hpp"
#include "ui/ScreenNodes.hpp"
#include "ui/Choreography.hpp"

using engine::Log;
using engine::WaitForSecondsRealtime;
using engine::ui::RectTransform;

namespace {



void PlayNumberChange() {
    if (auto* sound = SoundManager::Instance()) sound->PlayProgressNumberChange();
}

void ShowButton(UIButton* button, bool show) {
    if (button) button->Show(show, true, false);
}

// Effects sit on a full-screen layer measured from the screen's centre.
engine::Vector2 OnEffectLayer(const engine::GameObject& node) {
    auto* rect = node.GetComponent<RectTransform>();
    // A node without a rect counts as the middle of the reference screen, which the subtraction
    // below turns into {0, 0}.
    const engine::Vector2 at = rect ? rect->WorldRect().Center()
                                    : engine::Vector2{engine::ui::kReferenceWidth * 0.5f,
                                                      engine::ui::kReferenceHeight * 0.5f};
    return {at.x - engine::ui::kReferenceWidth * 0.5f, at.y - engine::ui::kReferenceHeight * 0.5f};
}

}  // namespace

// Records the designed sizes once, before Opening changes the window. Reading them again on a
// later opening could pick up the shortened height and shrink the window further each time.
void GUIEndLevel::Init() {
    mIsInit = true;
    if (Window) mDefalutSize = Window->sizeDelta;
    if (ProgressBar) {
        if (auto* rect = ProgressBar->gameObject().GetComponent<RectTransform>()) mProgressSize = rect->sizeDelta;
    }
}

void GUIEndLevel::HideAll() {
    // These hide at once, without the second flag that ShowButton passes, so nothing of the
    // previous win is left when the window opens again.
    for (UIButton* button : {NextLevelBut, RetryButton, HomeButton, ClaimButton}) {
        if (button) button->Show(false, false, false);
    }
    if (ProgressBar) ProgressBar->gameObject().SetActive(false);
}

engine::Routine GUIEndLevel::Opening() {
    if (!mIsInit) Init();
    mFinished = false;
    auto* play = GamePlayManager::Instance();
    Level* level = play ? play->CurrentLevel : nullptr;
    const bool isMain = level && level->TypeOfLevel() == LevelType::Normal;
    // Without the chest bar the window gives up the bar's height: a height of 900 with a bar of
    // 150 becomes 750. Working from mDefalutSize rather than the current size keeps repeated
    // openings from adding up.
    if (Window) Window->sizeDelta = isMain ? mDefalutSize : engine::Vector2{mDefalutSize.x, mDefalutSize.y - mProgressSize.y};
    // Both click guards are re-armed here, because the handlers only ever set them.
    mButtonClicked = false;
    mClaimButtonClicked = false;
    if (mStarParent) mStarParent->SetActive(false);
    if (LevelComplete) LevelComplete->Change("", false);
    HideAll();
    ShowContentAndAdsManager::PrepareAd();
    for (UIStar* star : mStars) star->Show(false, false);
    if (WindowAnimator) WindowAnimator->Play("Open");
    // Everything below reads the level, so without one the opening ends here, but with the buttons
    // up so that the player can still leave.
    if (!level) {
        Log::Warning("win window opened without a completed level; showing only its buttons");
        ShowButtons(false);
        co_return;
    }
    co_await WaitForSecondsRealtime(0.3);

    PlayNumberChange();
    if (LevelComplete) LevelComplete->Change(Strings::Format("win.level_complete", {level->Name()}), true);
    co_await WaitForSecondsRealtime(0.3);

    if (mStarParent) mStarParent->SetActive(true);
    co_await WaitForSecondsRealtime(0.3);

    PlayNumberChange();
    // The bar appears before the stars but starts counting only after the coins, at the end of
    // this routine.
    if (isMain && ProgressBar) ProgressBar->Show();

    const int earned = level->StarNumber();
    // The sound follows the number of earned stars, the picture the number of star views: with 3
    // earned and 2 views, the third step only plays its sound.
    for (int i = 0; i < earned; ++i) {
        co_await WaitForSecondsRealtime(0.5);
        if (auto* sound = SoundManager::Instance()) sound->PlayStars(i + 1);
        if (i < static_cast<int>(mStars.size())) {
            UIStar* star = mStars[static_cast<std::size_t>(i)];
            star->Show(true, false);
            if (star->FillStar) {
                if (auto* pop = star->FillStar->GetComponent<engine::ui::Animator>()) pop->Play("Fill");
            }
        }
    }

    // The completion paid the new stars already; their coins fly in here.
    const GamePlayManager::CashedStars cashed = play->LastCashedStars();
    // Both ends are included and star numbers start at 1: first 2 and last 3 send off two coins,
    // while a first above last sends none. play cannot be null here, since level was read through
    // it.
    for (int a = cashed.first; a <= cashed.last; ++a) {
        co_await WaitForSecondsRealtime(0.5);
        ShowCashedStar(*level, a);
    }

    if (isMain && ProgressBar) {
        // The bar ends its count by asking for the buttons.
        ProgressBar->Count();
        co_await WaitForSecondsRealtime(0.2);
    } else {
        ShowButtons(false);
    }
}

// Takes an index from 0. One without a star view falls back to the centre of the window's own
// node, so the coins still have a place to start from.
engine::Vector2 GUIEndLevel::StarPosition(int index) const {
    if (index >= 0 && index < static_cast<int>(mStars.size())) {
        return OnEffectLayer(mStars[static_cast<std::size_t>(index)]->gameObject());
    }
    return OnEffectLayer(gameObject());
}

void GUIEndLevel::ShowCashedStar(const Level& level, int star) {
    auto* fx = FxManager::Instance();
    // Star numbers start at 1 and views at 0, hence the subtraction: star 1 starts at view 0. If
    // the effect cannot be made, the header is updated directly, so the coins do not go unseen.
    if (fx && fx->GenerateStarCoin(level.GetStarCoinAmount(star), StarPosition(star - 1))) return;
    Log::Warning("star-coin effect missing; the header shows the star's coins at once");
    if (auto* gui = GUIManager::Instance()) gui->UpdateCoin(true);
}

// Shows either the claim button or the three ways on, never both sets. Besides Opening and Skip,
// the progress bar calls it through the callback set in Bind.
void GUIEndLevel::ShowButtons(bool asClaim) {
    ShowButton(NextLevelBut, !asClaim);
    ShowButton(RetryButton, !asClaim);
    ShowButton(HomeButton, !asClaim);
    ShowButton(ClaimButton, asClaim);
    if (auto* fx = FxManager::Instance(); fx && NextLevelBut) {
        const engine::Vector2 at = OnEffectLayer(NextLevelBut->gameObject());
        fx->Genrate(fx->NextEffect, {at.x, at.y, 0.0f});
    }
    if (!asClaim && NextLevel) {
        auto* game = GameManager::Instance();
        // This is the game's current level, which the win may already have moved on, not the one
        // just played. Its name becomes the label only if it is a Normal level and the last one
        // has not just been won; otherwise the label offers the level list.
        const Level* next = game ? game->CurrentLevel() : nullptr;
        std::string label = Strings::Get("button.see_levels");
        if (next && next->TypeOfLevel() == LevelType::Normal && !PlayedTheLastLevel()) label = next->Name();
        NextLevel->Change(label, false);
    }
    // Set for the claim button too, so a tap on the background can no longer restart the end
    // state.
    mFinished = true;
}

bool GUIEndLevel::PlayedTheLastLevel() const {
    // The level just won decides, not the one that became current: winning the
    // last but one makes the last one current, and it is still to be played.
    const auto* play = GamePlayManager::Instance();
    const Level* played = play ? play->CurrentLevel : nullptr;
    if (!played || played->TypeOfLevel() != LevelType::Normal) return false;
    const auto* player = Player::Instance();
    // With a maximum of 100, winning level 99 gives false and winning level 100 gives true. The
    // constant stands in when there is no Player.
    return played->LevelNumber >= (player ? player->MaxLevel() : GameRules::kMaxLevel);
}

void GUIEndLevel::NextLevel_OnClick() {
    // A second tap while the window is closing must not start another level or panel; Opening
    // clears the flag.
    if (mButtonClicked) return;
    Next();
    mButtonClicked = true;
}

// Chooses the way on from the game's current level: none opens the menu, a Daily one the daily
// panel, and any other starts play, unless the last main level was just won, which leads to the
// stage menu with a notice. All routes end with the ad call and the close.
void GUIEndLevel::Next() {
    auto* game = GameManager::Instance();
    Level* level = game ? game->CurrentLevel() : nullptr;
    auto* gui = GUIManager::Instance();
    if (!level) {
        Log::Warning("no level to go on to after the win; opening the menu");
        if (gui) gui->OpenPanel(Panels::Menu, false);
    } else if (level->TypeOfLevel() == LevelType::Daily) {
        if (gui) gui->OpenPanel(Panels::DailyChalenges, false);
    } else {
        if (PlayedTheLastLevel()) {
            if (gui) gui->OpenPanel(Panels::StageMenu, false);
            if (auto* ui = UIManager::Instance()) {
                ui->CreateDialogBox(DialogType::Dialog, Strings::Get("dialog.last_level"), nullptr, nullptr);
            } else {
                Log::Warning("last-level notice not shown: no UIManager in the world");
            }
        } else if (auto* play = GamePlayManager::Instance()) {
            play->ChangeGameState(StateOfGame::Initialize);
        }
    }
    ShowContentAndAdsManager::ShowContentOrAds();
    Close();
}

void GUIEndLevel::Retry_OnClick() {
    auto* play = GamePlayManager::Instance();
    // Uses the level that was played, because the game's current level may already be the next
    // one. It is selected before the state goes to Initialize.
    if (play && play->CurrentLevel) {
        // A daily level is replayed as itself; only a main level is looked up by its number.
        if (play->CurrentLevel->TypeOfLevel() == LevelType::Normal) {
            if (auto* levels = LevelManager::Instance()) levels->LoadLevel(play->CurrentLevel->LevelNumber);
        } else if (auto* game = GameManager::Instance()) {
            game->SetSelectedLevel(play->CurrentLevel);
        }
        play->ChangeGameState(StateOfGame::Initialize);
    } else {
        Log::Warning("nothing to retry: no level was played");
    }
    Close();
    ShowContentAndAdsManager::ShowContentOrAds();
}

void GUIEndLevel::Home_OnClick() {
    if (auto* gui = GUIManager::Instance()) gui->OpenPanel(Panels::Menu, false);
    Close();
    ShowContentAndAdsManager::ShowContentOrAds();
}

void GUIEndLevel::Skip() {
    // A tap counts only while the opening is under way; once the buttons are up or the window is
    // closed it is ignored.
    if (mFinished || !IsOpen()) return;
    auto* play = GamePlayManager::Instance();
    const Level* level = play ? play->CurrentLevel : nullptr;
    if (!level) return;
    // The opening's own routine goes; its end state comes at once. The coins
    // were paid at the completion: the header shows them now.
    StopAllRoutines();
    if (LevelComplete) LevelComplete->Change(Strings::Format("win.level_complete", {level->Name()}), false);
    if (mStarParent) mStarParent->SetActive(true);
    const int earned = level->StarNumber();
    // Stops at the smaller of earned stars and star views, as there are no sounds to play for the
    // rest.
    for (int i = 0; i < earned && i < static_cast<int>(mStars.size()); ++i) {
        mStars[static_cast<std::size_t>(i)]->Show(true, false);
    }
    if (auto* gui = GUIManager::Instance()) gui->UpdateCoin(false);
    // On a Normal level the buttons are left to the bar, as in Opening; calling ShowButtons here
    // as well could put up the ways on while a gift waits to be claimed.
    if (level->TypeOfLevel() == LevelType::Normal && ProgressBar) {
        ProgressBar->Show();
        ProgressBar->Finish();
    } else {
        ShowButtons(false);
    }
}

void GUIEndLevel::Back() {
    // HideAll switches the home button off at the start of each opening, so its active state tells
    // whether the way home is on offer.
    if (HomeButton && HomeButton->gameObject().activeSelf()) Home_OnClick();
}

// Works once per opening. It hides the claim button but does not bring up the others itself; that
// remains with the bar's callback.
void GUIEndLevel::Claim_OnClicked() {
    if (mClaimButtonClicked) return;
    if (ProgressBar && ProgressBar->IsGiftAvalable()) ProgressBar->CLaim();
    if (ClaimButton) ClaimButton->Show(false, true, false);
    mClaimButtonClicked = true;
}

void GUIEndLevel::Bind(ScreenNodes& nodes) {
    NextLevelBut = nodes.Get<UIButton>("Frame/Next");
    RetryButton = nodes.Get<UIButton>("Frame/Retry");
    HomeButton = nodes.Get<UIButton>("Frame/Home");
    ClaimButton = nodes.Get<UIButton>("Frame/Claim");
    ProgressBar = nodes.Get<GUIProgressBar>("Frame/ProgressBar");
    // The callback holds this window's pointer, so the bar must not call it after the window is
    // gone.
    if (ProgressBar) ProgressBar->ShowButtons = [this](bool asClaim) { ShowButtons(asClaim); };
    LevelComplete = nodes.Get<UIDynamicText>("Frame/Ribbon/Title");
    NextLevel = nodes.Get<UIDynamicText>("Frame/Next/Text");
    Window = nodes.Get<RectTransform>("Frame");
    WindowAnimator = nodes.Animate("Frame", choreography::WindowPop());
    mStarParent = nodes.Node("Frame/Stars");
    // The order matters: view 0 stands for star 1, both when filling and when placing the coins.
    mStars = nodes.All<UIStar>("Frame/Stars");
    nodes.Animate("Frame/Stars/Rays", choreography::SlowTurn());
    for (UIStar* star : mStars) {
        if (star->FillStar) ScreenNodes::Animate(*star->FillStar, choreography::StarFill());
    }
    // A tap anywhere but on a button hurries the opening to its end.
    nodes.OnClick("", [this] { Skip(); });
    nodes.OnClick("Frame/Next", [this] { NextLevel_OnClick(); });
    nodes.OnClick("Frame/Claim", [this] { Claim_OnClicked(); });
    nodes.OnClick("Frame/Retry", [this] { Retry_OnClick(); });
    nodes.OnClick("Frame/Home", [this] { Home_OnClick(); });
}
