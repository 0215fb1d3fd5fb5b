#include "core/GUIEndLevel.hpp"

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

using engine::Log;
using engine::WaitForSecondsRealtime;
using engine::ui::RectTransform;

namespace {

void SkipContentOrAds() { Log::Debug("content or ads after the level skipped: no ShowContentAndAdsManager in the world"); }

void PlayNumberChange() {
    if (auto* sound = SoundManager::Instance()) sound->PlayProgressNumberChange();
}

void ShowButton(UIButton* button, bool show) {
    if (button) button->Show(show, true, false);
}

// Effects sit on a full-screen layer measured from the screen's centre.
engine::Vector2 OnEffectLayer(const engine::GameObject& node) {
    auto* rect = node.GetComponent<RectTransform>();
    const engine::Vector2 at = rect ? rect->WorldRect().Center()
                                    : engine::Vector2{engine::ui::kReferenceWidth * 0.5f,
                                                      engine::ui::kReferenceHeight * 0.5f};
    return {at.x - engine::ui::kReferenceWidth * 0.5f, at.y - engine::ui::kReferenceHeight * 0.5f};
}

}  // namespace

void GUIEndLevel::Init() {
    mIsInit = true;
    if (Window) mDefalutSize = Window->sizeDelta;
    if (ProgressBar) {
        if (auto* rect = ProgressBar->gameObject().GetComponent<RectTransform>()) mProgressSize = rect->sizeDelta;
    }
    engine::ui::FindAllInChildren(gameObject(), mStars);
    mStarParent = mStars.empty() ? nullptr : mStars.front()->gameObject().parent();
}

void GUIEndLevel::HideAll() {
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
    if (Window) Window->sizeDelta = isMain ? mDefalutSize : engine::Vector2{mDefalutSize.x, mDefalutSize.y - mProgressSize.y};
    mButtonClicked = false;
    mClaimButtonClicked = false;
    if (mStarParent) mStarParent->SetActive(false);
    if (LevelComplete) LevelComplete->Change("", false);
    HideAll();
    if (const auto* player = Player::Instance(); player && player->UnlockedLevel() > 30 && !player->IsNoAds()) {
        Log::Debug("ad preparation skipped: no ShowContentAndAdsManager in the world");
    }
    for (UIStar* star : mStars) star->Show(false, false);
    if (WindowAnimator) WindowAnimator->Play("Open");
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
    if (isMain && ProgressBar) ProgressBar->Show();

    const int earned = level->StarNumber();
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

    // A star is marked cashed only when its coins go out, so a window closed
    // during the wait leaves it to be paid on the next completion.
    for (int a = 1; a <= earned; ++a) {
        if (a <= level->ClaimedStarNumber()) continue;
        co_await WaitForSecondsRealtime(0.5);
        CashStar(*level, a);
    }

    if (isMain && ProgressBar) {
        // The bar ends its count by asking for the buttons.
        ProgressBar->Count();
        co_await WaitForSecondsRealtime(0.2);
    } else {
        ShowButtons(false);
    }
}

engine::Vector2 GUIEndLevel::StarPosition(int index) const {
    if (index >= 0 && index < static_cast<int>(mStars.size())) {
        return OnEffectLayer(mStars[static_cast<std::size_t>(index)]->gameObject());
    }
    return OnEffectLayer(gameObject());
}

void GUIEndLevel::CashStar(Level& level, int star) {
    if (!level.ConvertStarToCoin(star)) return;
    const int amount = level.GetStarCoinAmount(star);
    const engine::Vector2 at = StarPosition(star - 1);
    auto* fx = FxManager::Instance();
    if (fx && fx->GenerateStarCoin(amount, at)) return;
    // The star is cashed already: without the effect the coins are paid here.
    Log::Warning("star-coin effect missing; paying the star's coins at once");
    if (auto* player = Player::Instance()) {
        player->AddCoinWithDrop(amount, {at.x + engine::ui::kReferenceWidth * 0.5f,
                                         at.y + engine::ui::kReferenceHeight * 0.5f, 0.0f});
    }
}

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
        const Level* next = game ? game->CurrentLevel() : nullptr;
        const auto* player = Player::Instance();
        std::string label = Strings::Get("button.see_levels");
        if (next && next->TypeOfLevel() == LevelType::Normal && !(player && player->IsMaxLevel())) label = next->Name();
        NextLevel->Change(label, false);
    }
    mFinished = true;
}

void GUIEndLevel::NextLevel_OnClick() {
    if (mButtonClicked) return;
    Next();
    mButtonClicked = true;
}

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
        const auto* player = Player::Instance();
        const int last = player ? player->MaxLevel() : GameRules::kMaxLevel;
        if (level->LevelNumber == last) {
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
    SkipContentOrAds();
    Close();
}

void GUIEndLevel::Retry_OnClick() {
    auto* play = GamePlayManager::Instance();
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
    SkipContentOrAds();
}

void GUIEndLevel::Home_OnClick() {
    if (auto* gui = GUIManager::Instance()) gui->OpenPanel(Panels::Menu, false);
    Close();
    SkipContentOrAds();
}

void GUIEndLevel::Claim_OnClicked() {
    if (mClaimButtonClicked) return;
    if (ProgressBar && ProgressBar->IsGiftAvalable()) ProgressBar->CLaim();
    if (ClaimButton) ClaimButton->Show(false, true, false);
    mClaimButtonClicked = true;
}
