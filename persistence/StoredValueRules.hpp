#pragma once
#include <cstdint>
#include <limits>
#include <span>
#include <string_view>

// The sane range of every stored number the game reads back. A saved file can
// hold anything (a damaged page, a hand-edited file, a bug of an older build):
// DataStore::Load clamps each value to its rule and logs what it changed, so
// no screen ever shows -500 coins or a million hints.
//
// Add a row here for every new numeric key; the tests walk this table.
struct StoredValueRule {
    // The key, or for a numbered family the fixed text before the decimal
    // index ("StarOfLevel" covers StarOfLevel0, StarOfLevel1 ...).
    std::string_view key;
    bool numbered = false;
    std::int64_t min = 0;
    std::int64_t max = 0;
};

class StoredValueRules {
public:
    // The most coins a balance holds: the seven digits the header's counter
    // shows on one line, far beyond what play and the shop's packs give.
    static constexpr int kMaxCoin = 9'999'999;
    // The most charges of one perk: three digits, far beyond what rewards
    // and the shop give.
    static constexpr int kMaxPerkCharge = 999;

    static std::span<const StoredValueRule> All();
    // The rule of a key, or null when it has none.
    static const StoredValueRule* Find(std::string_view key);
    // The value within its key's range, logged with the key when it had to
    // move; a key without a rule passes unchanged.
    static std::int64_t Clamp(std::string_view key, std::int64_t value);
};
