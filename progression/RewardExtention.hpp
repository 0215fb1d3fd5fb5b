#pragma once
#include <optional>
#include <string>
#include <string_view>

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
};
