/*
 * Fills two purchase windows and closes them once something is bought. Bind comes first: it looks
 * up the nodes, wires the buttons and subscribes to ShopManager::OnIAPClaimed. Opening then reads
 * the current product, writes its texts and plays the pop animation. The buy buttons only start a
 * purchase, and the window stays up until a claim event or a close button ends it. The offer
 * window also holds the level paused and counts its remaining time down frame by frame.
 */
#include "ui/UIStoreWindows.hpp"

#include <algorithm>

#include "engine/Log.hpp"
#include "engine/Time.hpp"
#include "engine/ui/Animator.hpp"
#include "engine/ui/Components.hpp"
#include "engine/ui/RectTransform.hpp"
#include "store/ShopManager.hpp"
#include "store/SpecialOfferManager.hpp"
#include "ui/Choreography.hpp"
#include "ui/MathHelper.hpp"
#include "ui/ScreenNodes.hpp"
#include "ui/Strings.hpp"
#include "ui/UIShopItem.hpp"

namespace {
// Runs parallel to the node paths in Bind: entry i is the reward whose amount goes to
// mRewardContent[i], so the two lists must change together. With i = 2, the Hint amount goes to
// Frame/Rewards/Hint.
constexpr RewardType kOfferPieces[] = {RewardType::Coin, RewardType::Undo, RewardType::Hint, RewardType::Shuffle,
                                       RewardType::WheelTicket};
}  // namespace

void UISpecialOfferWindow::Bind(ScreenNodes& nodes) {
    WindowTransform = nodes.Get<engine::ui::RectTransform>("Frame");
    Icon = nodes.Get<engine::ui::Image>("Frame/Icon");
    CostText = nodes.Get<engine::ui::Text>("Frame/Buy/Text");
    Title = nodes.Get<engine::ui::Text>("Frame/Ribbon/Title");
    OfferText = nodes.Get<engine::ui::Text>("Frame/Offer/Text");
    TimeText = nodes.Get<engine::ui::Text>("Frame/Time");
    RealCost = nodes.Get<engine::ui::Text>("Frame/RealCost/Text");
    for (const char* piece : {"Frame/Rewards/Coin", "Frame/Rewards/Undo", "Frame/Rewards/Hint", "Frame/Rewards/Shuffle",
                              "Frame/Rewards/Ticket"}) {
        // A null node is pushed too, which keeps the index in step with kOfferPieces; Opening
        // skips it. Bind is meant for one call, as a second would append entries beyond the end of
        // that array.
        mRewardContent.push_back(nodes.Node(piece));
    }
    nodes.Setting("SmallHeight", mSmallHeight);
    nodes.Setting("BigHeight", mBigHeight);
    nodes.OnClick("Frame/Close", [this] { Close(); });
    nodes.OnClick("Frame/Buy", [this] { OnClick(); });
    mWindowAnimator = nodes.Animate("Frame", choreography::WindowPop());
    // The handler ignores its argument, so a claim of any product closes the window, not just one
    // of this offer.
    mClaimed = ShopManager::OnIAPClaimed.Subscribe([this](IAP&) {
        if (IsOpen()) Close();
    });
}

engine::Routine UISpecialOfferWindow::Opening() {
    const auto* offers = SpecialOfferManager::Instance();
    mSpecial = offers ? offers->CurrentOffer() : nullptr;
    const std::int64_t now = world().wallClock().LocalEpochSeconds();
    // This exit comes before mLevelPause.Take, so a level is not paused for a window that never
    // shows. With mSpecial cleared, Update and OnClick do nothing.
    if (!mSpecial || mSpecial->Consumed || mSpecial->RemainingTime(now) <= 0.0f) {
        // Nothing runs: the window goes as it came.
        mSpecial = nullptr;
        gameObject().SetActive(false);
        co_return;
    }
    mLevelPause.Take();
    int shown = 0;
    for (std::size_t i = 0; i < mRewardContent.size(); ++i) {
        engine::GameObject* piece = mRewardContent[i];
        if (!piece) continue;
        const int amount = mSpecial->GetReward(kOfferPieces[i]).Amount;
        piece->SetActive(amount > 0);
        if (amount <= 0) continue;
        ++shown;
        // Only direct children are searched, and each one with a Text gets the amount.
        for (auto* child : piece->children()) {
            if (auto* text = child->GetComponent<engine::ui::Text>()) text->text = MathHelper::NumberSpilit(amount);
        }
    }
    if (Icon && !mSpecial->Icone.empty()) Icon->picture = mSpecial->Icone;
    // With the default heights, three visible pieces give a frame of 1164 and four give 1238.
    if (WindowTransform) WindowTransform->sizeDelta.y = shown > 3 ? mBigHeight : mSmallHeight;
    if (Title) Title->text = Strings::Get(mSpecial->Title);
    if (OfferText) OfferText->text = Strings::Format("offer.discount", {StorePercent(mSpecial->SalePrecent)});
    if (CostText) CostText->text = StorePrice(mSpecial->Cost);
    if (RealCost) RealCost->text = Strings::Format("offer.real_cost", {StorePrice(mSpecial->RealCost())});
    // The wall clock is read once per opening; from here Update counts by frame time. Calling it
    // at once replaces the text left from an earlier opening before the animation starts.
    mRemaingTime = mSpecial->RemainingTime(now);
    melapsedTime = 0.0f;
    Update();
    if (mWindowAnimator) mWindowAnimator->Play("Open");
}

engine::Routine UISpecialOfferWindow::Closing() {
    gameObject().SetActive(false);
    mLevelPause.GiveBack();
    co_return;
}

// Writes the time left, then adds this frame's time, so the first call shows the full remainder.
// Unscaled time keeps the count running whatever the time scale is. The clamp holds the text at
// zero: 5.0 remaining with 5.2 elapsed gives 0, not -0.2.
void UISpecialOfferWindow::Update() {
    if (!mSpecial || !TimeText) return;
    const float left = std::max(0.0f, mRemaingTime - melapsedTime);
    TimeText->text = Strings::Format("shop.remaining", {MathHelper::GetTimeStringWithoutTicks(left)});
    melapsedTime += engine::Time::UnscaledDeltaTime();
}

void UISpecialOfferWindow::OnClick() {
    if (mSpecial) mSpecial->Buy();
}

// The height chosen by the last Opening that showed an offer, or 0 without a frame.
float UISpecialOfferWindow::FrameHeight() const { return WindowTransform ? WindowTransform->sizeDelta.y : 0.0f; }

void UINoAdsWindow::Bind(ScreenNodes& nodes) {
    mPrice = nodes.Get<engine::ui::Text>("Frame/Price");
    nodes.OnClick("Frame/Yes", [this] { Yes_OnClick(); });
    nodes.OnClick("Frame/No", [this] { No_OnClick(); });
    nodes.OnClick("Frame/Close", [this] { Close(); });
    mWindowAnimator = nodes.Animate("Frame", choreography::WindowPop());
    mClaimed = ShopManager::OnIAPClaimed.Subscribe([this](IAP&) {
        if (IsOpen()) Close();
    });
}

engine::Routine UINoAdsWindow::Opening() {
    auto* shop = ShopManager::Instance();
    // Looked up afresh at each opening. Without a shop the price is blank and Yes_OnClick does
    // nothing.
    mNoAdsIAP = shop ? &shop->NoAds : nullptr;
    if (mPrice) mPrice->text = mNoAdsIAP ? StorePrice(mNoAdsIAP->Cost) : std::string();
    if (mWindowAnimator) mWindowAnimator->Play("Open");
    co_return;
}

void UINoAdsWindow::Yes_OnClick() {
    if (mNoAdsIAP) mNoAdsIAP->Buy();
}

void UINoAdsWindow::No_OnClick() {
    Close();
    engine::Log::Debug("interstitial after declining no-ads skipped: no ShowContentAndAdsManager in the world");
}
