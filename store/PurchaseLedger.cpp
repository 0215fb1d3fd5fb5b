/*
 * Keeps one saved entry per granted purchase token, with the product id as its value. Each method
 * checks the token first, so an invalid one is never recorded and never found.
 */
#include "store/PurchaseLedger.hpp"

#include "engine/PreferenceStore.hpp"

bool PurchaseLedger::IsValidToken(const std::string& token) {
    if (token.empty() || token.size() > 128) return false;
    for (char c : token) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                        c == '_' || c == ':' || c == '-';
        if (!ok) return false;
    }
    return true;
}

std::string PurchaseLedger::KeyOf(const std::string& token) { return "IAPLedger." + token; }

bool PurchaseLedger::Has(const std::string& token) {
    return IsValidToken(token) && engine::PlayerPrefs::HasKey(KeyOf(token));
}

void PurchaseLedger::Record(const std::string& token, const std::string& productId) {
    if (IsValidToken(token)) engine::PlayerPrefs::SetString(KeyOf(token), productId);
}

// Save is only reached when the entry exists, so a missing grant is false without touching the
// disk.
bool PurchaseLedger::IsDurable(const std::string& token) { return Has(token) && engine::PlayerPrefs::Save(); }
