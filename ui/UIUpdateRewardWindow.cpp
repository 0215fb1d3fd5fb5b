/*
 * Shows a waiting update reward and, on a claim tap, runs one timed sequence: raise the lock
 * overlay, claim, play the gift box, hand the reward to the big overlay, wait for it, close.
 * Opening resets the flags that steer this, and Claim_OnClick starts the sequence. The overlay's
 * callback ends the wait by setting mFinished.
 */
#include "ui/UIUpdateRewardWindow.hpp"

#include "engine/Log.hpp"
#include "engine/ui/Animator.hpp"
#include "engine/ui/RectTransform.hpp"
#include "presentation/FxManager.hpp"
#include "presentation/SoundManager.hpp"
#include "services/UpdateManager.hpp"
#include "ui/Choreography.hpp"
#include "ui/GUIManager.hpp"
#include "ui/ScreenNodes.hpp"
#include "ui/UIBigReward.hpp"
#include "ui/UIGiftRewardContent.hpp"

engine::Routine UIUpdateRewardWindow::Opening() {
    if (auto* sound = SoundManager::Instance()) sound->PlayShowNext();
    if (auto* fx = FxManager::Instance()) {
        auto* rect = mFrame ? mFrame->GetComponent<engine::ui::RectTransform>() : nullptr;
        const engine::Vector2 at = rect ? rect->anchoredPosition : engine::Vector2{};
        fx->Genrate(fx->WinStarx, {at.x, at.y, 0.0f});
    }
    const auto* update = UpdateManager::Instance();
    const bool waiting = update && update->UpdateReward();
    if (mContent && waiting) mContent->SetData(&*update->UpdateReward(), false, true, "", true);
    // Nothing to claim (it was claimed, or the window was opened by mistake): only the close button.
    if (ClaimButton) ClaimButton->SetActive(waiting);
    if (!waiting) engine::Log::Warning("update reward window opened with no update reward waiting");
    *mFinished = false;
    mClaiming = false;
    if (mAnimator) mAnimator->Play("Open");
    co_return;
}

void UIUpdateRewardWindow::Claim_OnClick() {
    const auto* update = UpdateManager::Instance();
    // mClaiming stops a second tap from starting a parallel sequence. The reward is checked again
    // here because it may have gone since Opening.
    if (mClaiming || !update || !update->UpdateReward()) return;
    mClaiming = true;
    StartRoutine(Claiming());
}

engine::Routine UIUpdateRewardWindow::Claiming() {
    if (auto* sound = SoundManager::Instance()) sound->RegularButtonPlay();
    auto* gui = GUIManager::Instance();
    if (gui) gui->SetActiveLockOverlay(true);
    std::optional<Reward> reward;
    // Claimed before the first wait, so the grant does not depend on the animation running to its
    // end. The returned copy is what the overlay shows later.
    if (auto* update = UpdateManager::Instance()) reward = update->ClaimReward();
    if (ClaimButton) ClaimButton->SetActive(false);
    co_await engine::WaitForSeconds(0.1);
    if (mContent) mContent->Claim();
    co_await engine::WaitForSeconds(0.8);
    // The lock goes before the overlay comes up, about 0.9 seconds after the tap (0.1 + 0.8).
    if (gui) gui->SetActiveLockOverlay(false);
    auto* overlay = UIBigReward::Instance();
    if (reward && overlay) {
        // The callback holds its own share of the flag and does not touch the window; the loop
        // below polls the flag once a frame.
        overlay->ShowReward(*reward, [finished = mFinished] { *finished = true; });
    } else {
        // Granted all the same; only the showing is missing.
        if (reward) engine::Log::Warning("update reward granted without the big reward overlay");
        *mFinished = true;
    }
    while (!*mFinished) co_await engine::NextFrame{};
    co_await engine::WaitForSeconds(0.2);
    mClaiming = false;
    Close();
}

void UIUpdateRewardWindow::Bind(ScreenNodes& nodes) {
    mFrame = nodes.Node("Frame");
    mContent = nodes.Get<UIGiftRewardContent>("Frame/GiftBox");
    ClaimButton = nodes.Node("Frame/Claim");
    mAnimator = nodes.Animate("Frame", choreography::WindowPop());
    nodes.OnClick("Frame/Claim", [this] { Claim_OnClick(); });
    nodes.OnClick("Frame/Close", [this] { Close(); });
}
