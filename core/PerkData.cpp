#include "core/PerkData.hpp"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "persistence/StoredValueRules.hpp"

void PerkData::Charge(int amount) {
    // Rewards stack up to the most a saved count holds, so what was granted
    // loads back as it was; the count never wraps to a negative stock.
    auto sum = static_cast<std::int64_t>(ChargeCount()) + amount;
    SetChargeCount(static_cast<int>(std::clamp<std::int64_t>(sum, INT_MIN, StoredValueRules::kMaxPerkCharge)));
}
