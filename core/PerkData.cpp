#include "core/PerkData.hpp"

#include <algorithm>
#include <climits>
#include <cstdint>

void PerkData::Charge(int amount) {
    // Rewards stack up; the count saturates instead of wrapping to a negative stock.
    auto sum = static_cast<std::int64_t>(ChargeCount()) + amount;
    SetChargeCount(static_cast<int>(std::clamp<std::int64_t>(sum, INT_MIN, INT_MAX)));
}
