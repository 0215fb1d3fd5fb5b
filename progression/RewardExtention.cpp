#include "progression/RewardExtention.hpp"

#include <array>
#include <map>

namespace {

constexpr std::array<std::string_view, kRewardTypeCount> kEnumNames = {"Coin",  "Shuffle",     "Hint",     "Undo",
                                                                         "NoAds", "WheelTicket", "QuestStar"};

const std::map<RewardType, std::string>& Names() {
    // Built once, on first use.
    static const std::map<RewardType, std::string> names = {
        {RewardType::Coin, "سکه"},           {RewardType::Shuffle, "چینش مجدد"},
        {RewardType::Hint, "راهنما"},        {RewardType::Undo, "بازگشت"},
        {RewardType::NoAds, "بدون تبلیغ"},   {RewardType::WheelTicket, "تیکت گردونه"},
        {RewardType::QuestStar, "ستاره"},
    };
    return names;
}

}  // namespace

bool RewardExtention::IsKnown(RewardType type) {
    const int value = static_cast<int>(type);
    return value >= 0 && value < kRewardTypeCount;
}

std::string RewardExtention::Name(RewardType type) {
    auto it = Names().find(type);
    return it == Names().end() ? std::string() : it->second;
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
