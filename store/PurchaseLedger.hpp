#pragma once
#include <string>

// The game's record of every market purchase it granted, keyed by the
// market's purchase token, in the saved-data store. A grant and its entry are
// committed in one store transaction before the purchase is consumed, so a
// purchase the market still lists after a crash is granted once: never again
// when the entry is there, and now when it is not.
class PurchaseLedger {
public:
    // A token the ledger can key on: 1-128 characters of letters, digits and . _ : -
    // (it names a saved key, so nothing else from outside goes in).
    static bool IsValidToken(const std::string& token);
    static bool Has(const std::string& token);
    // Places the entry in the store; the caller's transaction commits it with the grant.
    static void Record(const std::string& token, const std::string& productId);
    // True when the entry is on disk (commits whatever is pending first).
    static bool IsDurable(const std::string& token);

private:
    static std::string KeyOf(const std::string& token);
};
