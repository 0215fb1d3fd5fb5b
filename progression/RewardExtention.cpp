/*
 * Translates reward kinds to and from names and reads authored rewards from JSON. Both tables are
 * indexed by the enum's number and must keep the order of RewardType. Read finds the kind through
 * Parse, then checks the amount against the limits for that kind, and stops at the first fault.
 */
#include "progression/RewardExtention.hpp"

#include <array>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "ui/Strings.hpp"

namespace {

// An entry left out still compiles and becomes an empty string, so a new kind needs its name added
// here and its key below.
constexpr std::array<std::string_view, kRewardTypeCount> kEnumNames = {"Coin",  "Shuffle",     "Hint",     "Undo",
                                                                         "NoAds", "WheelTicket", "QuestStar"};

// The keys of the names the reward windows show, in the order of the kinds.
constexpr std::array<std::string_view, kRewardTypeCount> kNameKeys = {
    Strings::Key("reward.coin"),    Strings::Key("reward.shuffle"),      Strings::Key("reward.hint"),
    Strings::Key("reward.undo"),    Strings::Key("reward.no_ads"),       Strings::Key("reward.wheel_ticket"),
    Strings::Key("reward.quest_star")};

}  // namespace

bool RewardExtention::IsKnown(RewardType type) {
    const int value = static_cast<int>(type);
    return value >= 0 && value < kRewardTypeCount;
}

std::string RewardExtention::Name(RewardType type) {
    return IsKnown(type) ? Strings::Get(kNameKeys[static_cast<std::size_t>(type)]) : std::string();
}

std::string_view RewardExtention::EnumName(RewardType type) {
    return IsKnown(type) ? kEnumNames[static_cast<std::size_t>(type)] : std::string_view();
}

std::optional<RewardType> RewardExtention::Parse(std::string_view name) {
    for (std::size_t i = 0; i < kEnumNames.size(); ++i) {
        if (kEnumNames[i] == name) return static_cast<RewardType>(i);
    }
    return std::nullopt;
}

std::optional<Reward> RewardExtention::Read(const nlohmann::json& node, std::string* error) {
    auto fail = [&](std::string message) -> std::optional<Reward> {
        // Callers that do not need the reason may pass null.
        if (error) *error = std::move(message);
        return std::nullopt;
    };
    if (!node.is_object()) return fail("the reward is not an object");
    // The contains test has to come first: indexing a const JSON object with an absent key is not
    // allowed.
    if (!node.contains("type") || !node["type"].is_string()) return fail("the reward's \"type\" is missing");
    const auto typeName = node["type"].get<std::string>();
    const auto type = Parse(typeName);
    if (!type) return fail("unknown reward type \"" + typeName + "\"");
    // A number written as 5.0 is a float to the JSON library and is refused.
    if (!node.contains("amount") || !node["amount"].is_number_integer()) {
        return fail("the reward's \"amount\" is missing or not a whole number");
    }
    // Read as 64 bits so that 5000000000 is refused by the range check rather than cut down to
    // some other int; the cast at the end then always fits.
    const auto amount = node["amount"].get<std::int64_t>();
    const std::int64_t least = *type == RewardType::NoAds ? 0 : 1;
    if (amount < least || amount > kLargestAmount) return fail("amount " + std::to_string(amount) + " is out of range");
    return Reward(*type, static_cast<int>(amount));
}
