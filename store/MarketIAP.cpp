/*
 * Holds what market adapters share: reading numbers out of store texts, and the guard around
 * consuming. An adapter passes each paid consumable through SettleBeforeConsume, consumes those
 * that return true, and reports the list through ReportList. mConsuming remembers tokens between
 * the consume request and its answer; the adapter has to remove them when the answer comes, or
 * they are refused from then on.
 */
#include "store/MarketIAP.hpp"

#include <climits>

#include "engine/Log.hpp"
#include "engine/Utf8.hpp"
#include "store/IAPManager.hpp"

using engine::Log;

bool MarketIAP::PersianDigitsNumber(const std::string& text, int* number) {
    long long value = 0;
    bool any = false;
    for (char32_t c : engine::utf8::Decode(text)) {
        // Separators and currency words are skipped, so Persian digits for 12, a separator and 000
        // give 12000. Latin digits are skipped too.
        if (c < 0x06F0 || c > 0x06F9) continue;
        any = true;
        value = value * 10 + static_cast<long long>(c - 0x06F0);
        // Checked after each digit, so value never exceeds INT_MAX before the next multiplication
        // and the long long cannot overflow. On false, *number is left as it was.
        if (value > INT_MAX) return false;
    }
    if (any) *number = static_cast<int>(value);
    return any;
}

// Digits are joined across the whole text: "500 coins + 20" gives 50020. A number above INT_MAX
// gives 0, as does a title without digits.
int MarketIAP::TitleAmount(const std::string& title) {
    long long value = 0;
    for (char32_t c : engine::utf8::Decode(title)) {
        int digit = -1;
        if (c >= U'0' && c <= U'9') digit = static_cast<int>(c - U'0');
        if (c >= 0x0660 && c <= 0x0669) digit = static_cast<int>(c - 0x0660);
        if (c >= 0x06F0 && c <= 0x06F9) digit = static_cast<int>(c - 0x06F0);
        if (digit < 0) continue;
        value = value * 10 + digit;
        if (value > INT_MAX) return 0;
    }
    return static_cast<int>(value);
}

int MarketIAP::PriceInToman(const std::string& productId, const std::string& priceText, int divisor) const {
    int number = 0;
    // With divisor 10 a text reading 50000 gives 5000; the integer division drops any remainder.
    if (PersianDigitsNumber(priceText, &number)) return number / divisor;
    int configured = 0;
    if (const auto* manager = IAPManager::Instance()) {
        for (const IAPInfo& info : manager->Infos()) {
            if (info.ProductId() == productId) {
                configured = info.Price();
                break;
            }
        }
    }
    Log::Warning("the market's price of " + productId + " (\"" + priceText +
                 "\") holds no Persian digits; keeping the price " + std::to_string(configured));
    // Still 0 when the manager is absent or does not know the product.
    return configured;
}

bool MarketIAP::SettleBeforeConsume(const IAPPurchesInfo& info) {
    if (mConsuming.count(info.PurchaseToken())) return false;
    auto* manager = IAPManager::Instance();
    if (!manager || !manager->GrantListedPurchase(info)) return false;
    // Marked only after the grant is on disk, so a purchase that could not be granted is tried
    // again with the next list.
    mConsuming.insert(info.PurchaseToken());
    return true;
}

void MarketIAP::ReportList(const std::vector<IAPPurchesInfo>& list) {
    // The quiet flag covers one list only and is cleared before the report, so the list after a
    // later payment speaks up again.
    const bool quiet = mQuietList;
    mQuietList = false;
    if (auto* manager = IAPManager::Instance()) manager->OnRestorSucceeded(list, quiet);
}
