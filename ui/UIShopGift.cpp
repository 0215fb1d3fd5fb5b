/*
 * Runs the free gift as one of two states: a gift waits to be claimed, or a timer counts down to
 * the next. Refresh takes the state from ShopManager and sets the nodes from it, while Update only
 * lowers the local copy of the time. A claim is recorded and granted at once; Claiming then plays
 * the show behind the lock overlay and ends in Refresh. The timer text stays untouched until
 * Initialize has run.
 */
#include "ui/UIShopGift.hpp"

#include <algorithm>

#include "engine/Log.hpp"
#include "engine/Time.hpp"
#include "engine/ui/Components.hpp"
#include "store/ShopManager.hpp"
#include "ui/GUIManager.hpp"
#include "ui/MathHelper.hpp"
#include "ui/ScreenNodes.hpp"
#include "ui/Strings.hpp"
#include "ui/UIBigReward.hpp"

void UIShopGift::Bind(ScreenNodes& nodes) {
    ClaimButtonHighlight = nodes.Node("Highlight");
    ClaimButton = nodes.Node("Claim");
    Timer = nodes.Node("Timer");
    mTimerText = nodes.Get<engine::ui::Text>("Timer/Text");
    mRewardText = nodes.Get<engine::ui::Text>("Reward");
    mBox = nodes.Get<engine::ui::Image>("Box");
    nodes.OnClick("Claim", [this] { OnClich(); });
}

void UIShopGift::Initialize() {
    isInit = true;
    Refresh();
}

void UIShopGift::Refresh() {
    auto* shop = ShopManager::Instance();
    if (!shop) {
        engine::Log::Debug("free gift not shown: no ShopManager in the world");
        // With neither a gift nor a time left, both the claim button and the timer are hidden.
        mReward.reset();
        mRemainingTime = 0.0f;
    } else {
        // Comes before the two reads below, so they see whatever the check changes.
        shop->CheckForFreeReward();
        mReward = shop->FreeGiftReward();
        mRemainingTime = std::max(0.0f, shop->RemaningTimeForNextGift());
    }
    const bool waiting = mReward.has_value();
    if (Timer) Timer->SetActive(!waiting && mRemainingTime > 0.0f);
    if (ClaimButtonHighlight) ClaimButtonHighlight->SetActive(waiting);
    if (ClaimButton) ClaimButton->SetActive(waiting);
    if (mBox) mBox->picture = waiting ? "ui/chest_closed" : "ui/chest_open";
    if (mRewardText) {
        mRewardText->gameObject().SetActive(waiting);
        if (waiting) mRewardText->text = Strings::Format("shop.gift_reward", {std::to_string(mReward->Amount), mReward->Name()});
    }
    Update();
}

void UIShopGift::Update() {
    if (!isInit || !mTimerText) return;
    // Unscaled time keeps the count going while game time stands still. It stops at zero: 0.01
    // seconds left minus a frame of 0.02 gives 0. Only the text changes here; the nodes switch at
    // the next Refresh.
    mRemainingTime = std::max(0.0f, mRemainingTime - engine::Time::UnscaledDeltaTime());
    mTimerText->text = Strings::Format("shop.next_gift", {MathHelper::GetTimeStringWithoutTicks(mRemainingTime)});
}

void UIShopGift::OnClich() {
    if (mRemainingTime > 0.0f && !mReward) return;
    Claim();
}

void UIShopGift::Claim() {
    if (!mReward || mClaiming) return;
    auto* shop = ShopManager::Instance();
    if (!shop) return;
    // Copied out, because mReward is cleared before the show that still needs the gift.
    const Reward gift = *mReward;
    // Granted in the frame the claim is recorded, so no moment of the banner's show can lose it.
    shop->ClaimFreeGift();
    gift.Claim({0.0f, 0.0f}, false);
    mReward.reset();
    StartRoutine(Claiming(gift));
}

engine::Routine UIShopGift::Claiming(Reward gift) {
    mClaiming = true;
    auto* gui = GUIManager::Instance();
    if (gui) gui->SetActiveLockOverlay(true);
    if (mBox) mBox->picture = "ui/chest_open";
    if (ClaimButton) ClaimButton->SetActive(false);
    // The overlay stays up through both waits, about half a second, and comes down before Refresh
    // sets the nodes again.
    co_await engine::WaitForSecondsRealtime(0.4);
    if (auto* banner = UIBigReward::Instance()) banner->ShowReward(gift, nullptr);
    co_await engine::WaitForSecondsRealtime(0.1);
    if (gui) gui->SetActiveLockOverlay(false);
    mClaiming = false;
    Refresh();
}
