/*
 * Holds the table of allowed ranges for saved numbers and forces values into them. Clamp looks up
 * the key through Find, which returns the first matching row, or null for a key that then passes
 * unchanged. The table is static, so the returned pointers and span stay valid.
 */
#include "persistence/StoredValueRules.hpp"

#include <algorithm>
#include <string>

#include "core/GameRules.hpp"
#include "engine/Log.hpp"

namespace {

constexpr std::int64_t kIntMax = std::numeric_limits<int>::max();

// Each row needs min <= max, as std::clamp requires. A saved "unlock" of 0 becomes 1.
constexpr StoredValueRule kRules[] = {
    {"coin", false, 0, StoredValueRules::kMaxCoin},
    {"unlock", false, 1, GameRules::kMaxLevel},
    {"play", false, 0, kIntMax},
    {"StarOfLevel", true, 0, GameRules::kMaxStars},
    {"ClaimedStarOfLevel", true, 0, GameRules::kMaxStars},
    {"Hint", false, 0, StoredValueRules::kMaxPerkCharge},
    {"Shuffle", false, 0, StoredValueRules::kMaxPerkCharge},
    {"Undo", false, 0, StoredValueRules::kMaxPerkCharge},
};

bool IsDecimal(std::string_view text) {
    // all_of is true for an empty range, hence the separate test.
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool Matches(const StoredValueRule& rule, std::string_view key) {
    if (!rule.numbered) return key == rule.key;
    // The prefix must start the key and digits must follow: "StarOfLevel12" matches, but
    // "StarOfLevel" and "StarOfLevelX" do not, and "ClaimedStarOfLevel3" falls to its own row.
    return key.size() > rule.key.size() && key.substr(0, rule.key.size()) == rule.key &&
           IsDecimal(key.substr(rule.key.size()));
}

}  // namespace

std::span<const StoredValueRule> StoredValueRules::All() { return kRules; }

const StoredValueRule* StoredValueRules::Find(std::string_view key) {
    for (const StoredValueRule& rule : kRules) {
        if (Matches(rule, key)) return &rule;
    }
    return nullptr;
}

std::int64_t StoredValueRules::Clamp(std::string_view key, std::int64_t value) {
    const StoredValueRule* rule = Find(key);
    if (!rule) return value;
    const std::int64_t clamped = std::clamp(value, rule->min, rule->max);
    if (clamped != value) {
        engine::Log::Warning("saved value of \"" + std::string(key) + "\" was " + std::to_string(value) +
                             ", outside " + std::to_string(rule->min) + ".." + std::to_string(rule->max) +
                             "; using " + std::to_string(clamped));
    }
    return clamped;
}
