/*
 * Shows the steps towards the next chest and opens it when its level is reached. Show has to run
 * first: it stores the gift and the step count before the current level, and the other methods
 * build on these. Count then animates one more step, while Finish jumps straight to its end. Both
 * ask the end window for claim or normal buttons, and CLaim plays the opening, claims the gift and
 * brings the normal buttons back.
 */
#include "progression/GUIProgressBar.hpp"

#include <string>

#include "core/GamePlayManager.hpp"
#include "core/Level.hpp"
#include "engine/Log.hpp"
#include "engine/Time.hpp"
#include "engine/ui/Components.hpp"
#include "presentation/SoundManager.hpp"
#include "progression/ProgressGiftManager.hpp"
#include "ui/Strings.hpp"
#include "ui/UIBigReward.hpp"
#include "ui/UIDynamicText.hpp"
#include "ui/ScreenNodes.hpp"

using engine::Log;

namespace {

std::string Steps(float value) { return std::to_string(static_cast<int>(value)); }

// Callers need no check of their own: without a SoundManager the action is skipped.
template <typename Play>
void Sound(Play play) {
    if (auto* sound = SoundManager::Instance()) play(*sound);
}

}  // namespace

// Worked out afresh on each call, so the answer turns false once the gift is marked claimed.
bool GUIProgressBar::IsGiftAvalable() const {
    auto* gifts = ProgressGiftManager::Instance();
    // The level number stands in for the level: the check reads nothing else.
    return mHasProgressReward && mGift && gifts && !mGift->Claimed && gifts->NextGift(mCurrentLevel) == mGift;
}

void GUIProgressBar::Show() {
    mIsInit = true;
    if (ChestGlow) ChestGlow->SetActive(false);
    auto* play = GamePlayManager::Instance();
    auto* gifts = ProgressGiftManager::Instance();
    const Level* level = play ? play->CurrentLevel : nullptr;
    mCurrentLevel = level ? level->LevelNumber : 0;
    mGift = gifts ? gifts->NextGift(mCurrentLevel) : nullptr;
    mHasProgressReward = false;
    if (!mGift) {
        // Past the last chest (or no chests at all): nothing to show.
        Log::Debug("chest bar hidden: no chest after level " + std::to_string(mCurrentLevel));
        // Hiding the object also makes isActiveAndEnabled false, so a later Count, Finish or CLaim
        // goes straight to the normal buttons.
        gameObject().SetActive(false);
        return;
    }
    gameObject().SetActive(true);
    // An opening that was cut short can leave the lock tilted.
    SetLockRotation(0.0f);
    const int giftLevel = mGift->LevelNumber();
    mMax = static_cast<float>(mGift->PassedLevelGoal);
    // The steps done before this level. For a chest at level 20 with a goal of 10, level 14 gives
    // 10 - 20 + 13 = 3, shown as 3/10, and counting brings it to 4. At level 20 it is 9, so the
    // counted step fills the bar.
    mLast = mMax - static_cast<float>(giftLevel) + static_cast<float>(mCurrentLevel - 1);
    const bool available = !mGift->Claimed;
    // mMax is a divisor here and while counting, so the goal has to be above 0.
    if (Fill) Fill->fillAmount = available ? mLast / mMax : 1.0f;
    mHasProgressReward = mCurrentLevel == giftLevel;
    if (ProgressText) ProgressText->Change(Steps(available ? mLast : mMax) + "/" + Steps(mMax), false);
    if (LockChest) LockChest->SetActive(!mGift->Claimed);
    if (OpenChest) OpenChest->SetActive(mGift->Claimed);
}

void GUIProgressBar::Count() {
    if (!mIsInit || !mGift || !isActiveAndEnabled()) {
        AskForButtons(false);
        return;
    }
    StartRoutine(Counting());
}

void GUIProgressBar::CLaim() {
    if (!IsGiftAvalable() || !isActiveAndEnabled()) {
        // Never leave the window without buttons.
        Log::Warning("chest claim asked with no chest ready; the normal buttons are shown");
        AskForButtons(false);
        return;
    }
    StartRoutine(Claiming());
}

void GUIProgressBar::AskForButtons(bool asClaim) {
    if (ShowButtons) {
        ShowButtons(asClaim);
    } else {
        Log::Warning("chest bar has no end window to show its buttons");
    }
}

void GUIProgressBar::SetLockRotation(float degrees) {
    if (!LockChest) return;
    if (auto* rect = LockChest->GetComponent<engine::ui::RectTransform>()) rect->rotation = degrees;
}

engine::Routine GUIProgressBar::Counting() {
    // Show has already drawn a claimed chest's bar full, so there is no step to animate.
    if (mGift->Claimed) {
        Sound([](SoundManager& s) { s.PlayShowNext(); });
        AskForButtons(IsGiftAvalable());
        co_return;
    }
    Sound([](SoundManager& s) { s.PlayRainbowFill(); });
    float elapsed = 0.0f;
    while (elapsed < mProgressTime) {
        // The elapsed share is one step at most: from 3 of 10 the fill starts at 0.3 and is at
        // 0.35 halfway.
        if (Fill) Fill->fillAmount = mLast / mMax + (elapsed / mProgressTime) / mMax;
        co_await engine::NextFrame{};
        elapsed += engine::Time::DeltaTime();
    }
    // The last frame of the loop stops short of the full step, so the exact end is set here.
    if (Fill) Fill->fillAmount = (mLast + 1.0f) / mMax;
    co_await engine::WaitForSeconds(0.2);
    Sound([](SoundManager& s) { s.PlayProgressNumberChange(); });
    co_await engine::WaitForSeconds(0.2);
    Sound([](SoundManager& s) { s.PlayProgressNumberChange(); });
    if (ProgressText) ProgressText->Change(CountedText(), true);
    co_await engine::WaitForSeconds(1.0);
    Counted();
}

std::string GUIProgressBar::CountedText() const {
    return IsGiftAvalable() ? Strings::Get("chest_bar.gift") : Steps(mLast + 1.0f) + "/" + Steps(mMax);
}

void GUIProgressBar::Counted() {
    const bool gift = IsGiftAvalable();
    if (ChestGlow) ChestGlow->SetActive(gift);
    Sound([](SoundManager& s) { s.PlayShowNext(); });
    AskForButtons(gift);
}

void GUIProgressBar::Finish() {
    // Stopped first, since a count still running would write over the final state and ask for the
    // buttons a second time.
    StopAllRoutines();
    if (!mIsInit || !mGift || !isActiveAndEnabled()) {
        AskForButtons(false);
        return;
    }
    if (!mGift->Claimed) {
        // Computed from mLast, not added to the current fill, so the result is the same whether
        // counting was under way, done or never begun.
        if (Fill) Fill->fillAmount = (mLast + 1.0f) / mMax;
        if (ProgressText) ProgressText->Change(CountedText(), false);
    }
    Counted();
}

engine::Routine GUIProgressBar::Claiming() {
    // The lock shakes, then opens.
    for (float turn : {-16.0f, 0.0f, -8.0f, 0.0f}) {
        SetLockRotation(turn);
        co_await engine::WaitForSeconds(0.2);
    }
    SetLockRotation(0.0f);
    if (LockChest) LockChest->SetActive(false);
    if (ChestGlow) ChestGlow->SetActive(false);
    if (OpenChest) OpenChest->SetActive(true);
    // Claimed only after the 0.8 seconds of shaking, so a routine stopped before this leaves the
    // gift unclaimed. If the claim fails no reward is shown, but the normal buttons still return.
    if (mGift->Claim()) {
        const Reward shown(mGift->Reward.TypeOfGift, mGift->Reward.Amount);
        if (auto* big = UIBigReward::Instance()) {
            big->ShowReward(shown, nullptr);
        } else {
            Log::Debug("chest reward not shown: no big reward overlay in the world");
        }
    }
    co_await engine::WaitForSeconds(1.0);
    AskForButtons(false);
}

// The other methods test these pointers before use, so a null one only leaves its part of the bar
// unchanged.
void GUIProgressBar::Bind(ScreenNodes& nodes) {
    Fill = nodes.Get<engine::ui::Image>("Bar/Fill");
    ProgressText = nodes.Get<UIDynamicText>("Count");
    OpenChest = nodes.Node("Chest/Open");
    LockChest = nodes.Node("Chest/Locked");
    ChestGlow = nodes.Node("Chest/Glow");
}
