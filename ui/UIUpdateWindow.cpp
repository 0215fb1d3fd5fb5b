/*
 * Shows the gift for updating and, on the update button, records it through UpdateManager, opens
 * the market page and closes. The managers are optional: a missing one skips its own step, and the
 * tap still closes the window.
 */
#include "ui/UIUpdateWindow.hpp"

#include "engine/Log.hpp"
#include "engine/ui/Animator.hpp"
#include "presentation/SoundManager.hpp"
#include "services/UpdateManager.hpp"
#include "store/MarketManager.hpp"
#include "ui/Choreography.hpp"
#include "ui/ScreenNodes.hpp"
#include "ui/UIGiftRewardContent.hpp"

engine::Routine UIUpdateWindow::Opening() {
    if (auto* update = UpdateManager::Instance()) {
        // Kept in a member because SetData receives its address, and a local would end with this
        // routine.
        mShown = update->GetReward();
        if (mReward) mReward->SetData(&mShown, false, true, "", true);
    } else {
        engine::Log::Warning("update gift not shown: no UpdateManager in the world");
    }
    if (mAnimator) mAnimator->Play("Open");
    co_return;
}

void UIUpdateWindow::Update_OnClick() {
    if (auto* sound = SoundManager::Instance()) sound->RegularButtonPlay();
    // Recorded before the market opens: the next start of a newer version finds it.
    if (auto* update = UpdateManager::Instance()) update->MakeUpdateReward();
    if (auto* market = MarketManager::Instance()) {
        market->OpenRateUs();
    } else {
        engine::Log::Warning("market page not opened: no MarketManager in the world");
    }
    // Reached with or without a market, so a tap does not leave the window standing.
    Close();
}

void UIUpdateWindow::Bind(ScreenNodes& nodes) {
    mReward = nodes.Get<UIGiftRewardContent>("Frame/GiftBox");
    mAnimator = nodes.Animate("Frame", choreography::WindowPop());
    nodes.OnClick("Frame/Update", [this] { Update_OnClick(); });
    nodes.OnClick("Frame/Close", [this] { Close(); });
}
