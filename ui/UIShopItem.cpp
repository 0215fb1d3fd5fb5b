/*
 * Shows one store product with its price, pieces, coins and sale marks, and starts the purchase on
 * a tap. SetData fills the entry and ends in Refresh, which rewrites just the prices and the coins
 * and can be called again alone. The product is held by pointer, so it has to outlive the entry.
 * The special entry adds a countdown: it reads the time left when enabled, and Update counts
 * against it.
 */
#include "ui/UIShopItem.hpp"

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/Time.hpp"
#include "engine/ui/Components.hpp"
#include "progression/Reward.hpp"
#include "store/IAP.hpp"
#include "store/SpeciallOfferIAP.hpp"
#include "ui/MathHelper.hpp"
#include "ui/ScreenNodes.hpp"
#include "ui/Strings.hpp"

std::string StorePrice(int toman) {
    std::string grouped = MathHelper::GetCostWithDots(static_cast<float>(toman));
    const std::string& separator = Strings::Get("shop.price_separator");
    std::string out;
    // The text is rebuilt because the separator is a string and may be longer than the comma it
    // replaces: 12,500 becomes 12, the separator and 500.
    for (char c : grouped) {
        if (c == ',') {
            out += separator;
        } else {
            out += c;
        }
    }
    return Strings::Format("shop.price", {out});
}

std::string StorePercent(float percent) {
    char text[32];
    // Two decimals are printed, then trailing zeros and a bare point are cut: 12.50 ends as 12.5,
    // and 20.00 goes through 20. to 20. The point stops the loop, so the zero of 20 itself stays.
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(percent));
    std::string s = text;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

namespace {

// Hides a piece the product does not contain. Otherwise the amount goes into the texts on its
// direct children; deeper nodes are not searched.
void ShowPiece(engine::GameObject* piece, int amount) {
    if (!piece) return;
    piece->SetActive(amount > 0);
    if (amount <= 0) return;
    for (auto* child : piece->children()) {
        if (auto* text = child->GetComponent<engine::ui::Text>()) text->text = std::to_string(amount);
    }
}

}  // namespace

void UIShopItem::Bind(ScreenNodes& nodes) {
    Title = nodes.Get<engine::ui::Text>("Title");
    CoinAmount = nodes.Get<engine::ui::Text>("Coins");
    HintLayout = nodes.Node("Pieces/Hint");
    UndoLayout = nodes.Node("Pieces/Undo");
    ShuffelLayout = nodes.Node("Pieces/Shuffle");
    TicketLayout = nodes.Node("Pieces/Ticket");
    CostText = nodes.Get<engine::ui::Text>("Cost/Text");
    Icon = nodes.Get<engine::ui::Image>("Icon");
    MostPoular = nodes.Node("MostPopular");
    OrginalCost = nodes.Node("OriginalCost");
    mOrginalCost = nodes.Get<engine::ui::Text>("OriginalCost/Text");
    SaleCount = nodes.Node("Sale");
    mSaleText = nodes.Get<engine::ui::Text>("Sale/Text");
    nodes.OnClick("Cost", [this] { OnClick(); });
}

void UIShopItem::SetData(IAP& iap) {
    mIAP = &iap;
    // A product without a picture name keeps the picture the entry already has.
    if (Icon && !iap.Icone.empty()) Icon->picture = iap.Icone;
    if (Title) Title->text = Strings::Get(iap.Title);
    ShowPiece(HintLayout, iap.GetReward(RewardType::Hint).Amount);
    ShowPiece(UndoLayout, iap.GetReward(RewardType::Undo).Amount);
    ShowPiece(ShuffelLayout, iap.GetReward(RewardType::Shuffle).Amount);
    ShowPiece(TicketLayout, iap.GetReward(RewardType::WheelTicket).Amount);
    if (MostPoular) MostPoular->SetActive(iap.MostPopular);
    // One test decides both marks, so the original price and the discount show or hide together.
    const bool onSale = iap.SalePrecent > 0.0f;
    if (OrginalCost) OrginalCost->SetActive(onSale);
    if (SaleCount) SaleCount->SetActive(onSale);
    if (mSaleText) {
        const std::string percent = StorePercent(iap.SalePrecent);
        mSaleText->text = iap.IAPType() == IAPModel::Coin ? Strings::Format("shop.sale_coin", {percent})
                                                          : Strings::Format("shop.sale_mixed", {percent});
    }
    Refresh();
}

void UIShopItem::Refresh() {
    // Does nothing until SetData has given the entry a product.
    if (!mIAP) return;
    if (CostText) CostText->text = StorePrice(mIAP->Cost);
    if (mOrginalCost) mOrginalCost->text = StorePrice(mIAP->RealCost());
    const int coins = mIAP->GetReward(RewardType::Coin).Amount;
    if (CoinAmount) {
        CoinAmount->gameObject().SetActive(coins > 0);
        CoinAmount->text = Strings::Format("shop.coins", {MathHelper::NumberSpilit(coins)});
    }
}

void UIShopItem::OnClick() {
    if (mIAP) mIAP->Buy();
}

void UISpecialShopItem::Bind(ScreenNodes& nodes) {
    UIShopItem::Bind(nodes);
    RemaingTimeText = nodes.Get<engine::ui::Text>("Time");
}

void UISpecialShopItem::SetData(IAP& iap) {
    UIShopItem::SetData(iap);
    // Null for a product of another kind; OnEnable and Update then return at once and no countdown
    // runs.
    mSpecial = dynamic_cast<SpeciallOfferIAP*>(&iap);
    // The entry may have been enabled before it had its offer, so the time is read again now.
    OnEnable();
}

void UISpecialShopItem::OnEnable() {
    if (!mSpecial || !attached()) return;
    // Read from the wall clock at each enabling, with the elapsed count restarted, so time spent
    // disabled is taken into account.
    mRemaingTime = mSpecial->RemainingTime(world().wallClock().LocalEpochSeconds());
    melapsedTime = 0.0f;
}

void UISpecialShopItem::Update() {
    if (!RemaingTimeText || !mSpecial) return;
    // The time read at enabling minus what has passed since: 90 seconds less 30 shows 60, and the
    // result stops at 0. The frame's time is added after the text is written, so the first frame
    // shows the full value.
    const float left = std::max(0.0f, mRemaingTime - melapsedTime);
    RemaingTimeText->text = Strings::Format("shop.remaining", {MathHelper::GetTimeStringWithoutTicks(left)});
    melapsedTime += engine::Time::UnscaledDeltaTime();
}
