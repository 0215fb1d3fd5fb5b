#pragma once
#include <set>
#include <string>
#include <vector>

#include "engine/Object.hpp"
#include "store/IAPInfo.hpp"
#include "store/IAPPurchesInfo.hpp"
#include "store/Markets.hpp"

// One market's billing, as the purchase manager sees it. An adapter starts
// unavailable and becomes available only when its market said yes.
class MarketIAP : public engine::Behaviour {
public:
    Markets MarketType = Markets::CafeBazaar;

    bool IsIAPAvailable() const { return mIsIAPAvailable; }
    void ChangeAvalablity(bool available) { mIsIAPAvailable = available; }

    virtual void Init() = 0;
    virtual void GetIapInventoryInfo() = 0;
    // Lists the player's purchases and settles them; runs after every payment.
    virtual void Restore() = 0;
    virtual void PurchaseProduct(const IAPInfo& info) = 0;

    // The number the Persian digits of a price text make, other characters skipped;
    // false when the text holds no Persian digit (or a number too large for a price).
    static bool PersianDigitsNumber(const std::string& text, int* number);
    // The decimal digits of a title in any script, read as one number; 0 without digits.
    static int TitleAmount(const std::string& title);

protected:
    // The price a market wrote, in toman; `divisor` 10 for a market quoting rial. A text
    // without Persian digits keeps the price the shop configured, and says so.
    int PriceInToman(const std::string& productId, const std::string& priceText, int divisor) const;
    // Grants a listed purchase unless the ledger holds it; true when it may now be consumed.
    bool SettleBeforeConsume(const IAPPurchesInfo& info);
    void ReportList(const std::vector<IAPPurchesInfo>& list);

    bool mIsIAPAvailable = false;
    std::vector<std::string> mSku;
    // A list asked for at start-up, to settle what a killed run left paid but unconsumed:
    // it reports like any other but shows no dialog for an empty list.
    bool mQuietList = false;
    // Tokens whose consume is on its way, so an overlapping list does not ask twice.
    std::set<std::string> mConsuming;
};
