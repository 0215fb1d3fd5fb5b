/*
 * Shows a simulated payment request and hands the player's choice to the callback given to Show.
 * Show stores the callback, and the first tap on pay or cancel uses it up.
 */
#include "ui/UIPaymentSheet.hpp"

#include <utility>

#include "engine/ui/Components.hpp"
#include "ui/ScreenNodes.hpp"

void UIPaymentSheet::Bind(ScreenNodes& nodes) {
    mMarket = nodes.Get<engine::ui::Text>("Sheet/Market");
    mProduct = nodes.Get<engine::ui::Text>("Sheet/Product");
    mPrice = nodes.Get<engine::ui::Text>("Sheet/Price");
    nodes.OnClick("Sheet/Pay", [this] { Choose(true); });
    nodes.OnClick("Sheet/Cancel", [this] { Choose(false); });
}

void UIPaymentSheet::Show(const std::string& market, const std::string& product, const std::string& price,
                          std::function<void(bool paid)> answer) {
    if (mMarket) mMarket->text = market;
    if (mProduct) mProduct->text = product;
    if (mPrice) mPrice->text = price;
    mAnswer = std::move(answer);
    gameObject().SetActive(true);
}

void UIPaymentSheet::Choose(bool paid) {
    if (!mAnswer) return;
    // Moved out and cleared before the call, so an answer that shows the sheet again keeps its new
    // callback.
    auto answer = std::move(mAnswer);
    mAnswer = nullptr;
    gameObject().SetActive(false);
    answer(paid);
}
