/*
 * Confirms the purchase of the one item passed in as the window's argument. Opening stores that
 * item in mData and picks between an offer and a level notice, and Buy_Onclick then acts on the
 * stored pointer. The window does not own the item.
 */
#include "progression/UIBuyCustome.hpp"

#include <string>

#include "engine/Log.hpp"
#include "engine/ui/Animator.hpp"
#include "engine/ui/Components.hpp"
#include "progression/Custom.hpp"
#include "ui/Choreography.hpp"
#include "ui/GUIManager.hpp"
#include "ui/ScreenNodes.hpp"
#include "ui/Strings.hpp"

using engine::Log;

// Back and Close do the same thing; Back is a separate node because Opening shows it in place of
// Buy.
void UIBuyCustome::Bind(ScreenNodes& nodes) {
    BuyButton = nodes.Node("Frame/Buy");
    BackButton = nodes.Node("Frame/Back");
    DescriptionText = nodes.Get<engine::ui::Text>("Frame/Description");
    CoinAmount = nodes.Get<engine::ui::Text>("Frame/Price/Amount");
    Preview = nodes.Get<engine::ui::Image>("Frame/Preview/Icon");
    mAnimator = nodes.Animate("Frame", choreography::WindowPop());
    nodes.OnClick("Frame/Buy", [this] { Buy_Onclick(); });
    nodes.OnClick("Frame/Back", [this] { Close(); });
    nodes.OnClick("Frame/Close", [this] { Close(); });
}

engine::Routine UIBuyCustome::Opening() {
    // Argument yields a pointer to the stored pointer, so both a missing argument and a null item
    // end up as null in mData. Assigning it on each opening also drops the item of the previous
    // one.
    const auto* argument = Argument<Custom*>();
    mData = argument ? *argument : nullptr;
    if (!mData) {
        // Nothing to sell: it can only go back.
        Log::Warning("buy window opened without an item");
        if (BuyButton) BuyButton->SetActive(false);
        if (BackButton) BackButton->SetActive(true);
        if (DescriptionText) DescriptionText->text.clear();
        co_return;
    }
    const bool reachable = mData->IsUnlockAbale();
    // Exactly one of the two buttons is shown: Buy when the item is within reach, Back when it is
    // not.
    if (BuyButton) BuyButton->SetActive(reachable);
    if (BackButton) BackButton->SetActive(!reachable);
    if (CoinAmount) CoinAmount->text = std::to_string(mData->CoinCost);
    if (Preview) Preview->picture = mData->Background;
    if (DescriptionText) {
        DescriptionText->text = reachable ? Strings::Get("customise.buy_question")
                                          : Strings::Format("customise.available_at", {std::to_string(mData->UnlockLevel)});
    }
    if (mAnimator) mAnimator->Play("Open");
    co_return;
}

// Closes only when the purchase went through. After a refusal mData is kept and this method does
// not close the window, so the same item can be tried again.
void UIBuyCustome::Buy_Onclick() {
    if (!mData) return;
    if (mData->Buy()) {
        Close();
        return;
    }
    // Nothing was paid; the coins it lacks are one tap away.
    GUIManager::AskToVisitShop();
}
