#pragma once
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "progression/Reward.hpp"
#include "progression/RewardType.hpp"

// Names of the reward kinds: the Farsi name the reward windows show, and the
// enumerator name authored content uses.
class RewardExtention {
public:
    // Empty for a value outside the seven kinds.
    static std::string Name(RewardType type);
    static std::string_view EnumName(RewardType type);
    // The kind whose enumerator name is exactly `name`; none otherwise.
    static std::optional<RewardType> Parse(std::string_view name);
    static bool IsKnown(RewardType type);

    // Far above any real amount; keeps sums and counters in range.
    static constexpr int kLargestAmount = 1000000;
    // An authored reward, {"type": "Coin", "amount": 100}: a known kind and a
    // whole amount from 1 (0 for NoAds) up to kLargestAmount. None, with the
    // reason in *error, for anything else.
    static std::optional<Reward> Read(const nlohmann::json& node, std::string* error);
};
