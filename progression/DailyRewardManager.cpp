/*
 * Pays one gift per claim from a list of seven and remembers the claim time and the next day. Load
 * decides whether a gift waits, and that answer stands until ClaimToday clears it or Load runs
 * again. DailyRewards has to be filled before Load, which offers nothing unless the list holds
 * exactly seven gifts. Parse builds such a list from JSON, and LoadFile hands it over.
 */
#include "progression/DailyRewardManager.hpp"


#include <nlohmann/json.hpp>

#include "core/PerkManager.hpp"
#include "engine/ContentFile.hpp"
#include "core/AuthoredFile.hpp"
#include "engine/Log.hpp"
#include "persistence/DataStore.hpp"
#include "persistence/TimeStamp.hpp"
#include "progression/RewardExtention.hpp"

using engine::Log;

namespace {

std::optional<PerksType> PerkOf(RewardType type) {
    switch (type) {
        case RewardType::Hint: return PerksType::Hint;
        case RewardType::Shuffle: return PerksType::Shuffle;
        case RewardType::Undo: return PerksType::Undo;
        default: return std::nullopt;
    }
}

}  // namespace

bool DailyRewardManager::Waiting() {
    const auto* manager = Instance();
    return manager && manager->DailyRewardAvailable();
}

// The swap is made in the table itself, so asking again gives the same gift. A perk gift turned
// into coins stays coins for the run, even if the perk unlocks later.
const Reward* DailyRewardManager::GetRewardWithIndex(int day) {
    if (day < 0 || day >= static_cast<int>(DailyRewards.size())) return nullptr;
    Reward& gift = DailyRewards[static_cast<std::size_t>(day)];
    if (const auto perkType = PerkOf(gift.TypeOfGift)) {
        const auto* perks = PerkManager::Instance();
        const Perk* perk = perks ? perks->GetPerkWithType(*perkType) : nullptr;
        if (perk && perk->IsLock()) gift = Reward(RewardType::Coin, perk->Cost());
    } else if (gift.TypeOfGift == RewardType::NoAds) {
        gift = Reward(RewardType::Coin, kNoAdsCoins);
    }
    return &gift;
}

std::optional<Reward> DailyRewardManager::ClaimToday() {
    if (!mDailyRewardAvailable) {
        Log::Warning("daily reward not collected: none is waiting");
        return std::nullopt;
    }
    const Reward* gift = GetRewardWithIndex(mCurrentDay);
    if (!gift) return std::nullopt;
    // A copy, so the reward paid, announced and returned is the same one even if the table entry
    // changes during the claim.
    const Reward reward = *gift;
    // Cleared before paying, so a handler that calls ClaimToday again gets none.
    mDailyRewardAvailable = false;
    mLastClaimTime = TimeStamp::NowFromEpoch();
    reward.Claim({0.0f, 0.0f}, false);
    OnDailyRewardClaimed.Invoke(reward);
    // Raised after the event, so handlers still read CurrentDay as the day just paid.
    ++mCurrentDay;
    Save();
    Log::Debug("daily-reward reminder not scheduled: no NotificationManager in the world");
    return reward;
}

bool DailyRewardManager::Load() {
    mLastClaimTime = DataStore::Load("LastRewardTime", std::int64_t{0});
    const std::int64_t now = TimeStamp::NowFromEpoch();
    // With no saved claim the time is 0, so the first gift is ready at once. After a claim at
    // 1000000 the next is ready from 1086400, not at 1086399. A clock set back before the claim
    // gives a negative difference and no gift.
    mDailyRewardAvailable = static_cast<int>(DailyRewards.size()) == kDays && now - mLastClaimTime >= kWait;
    // A stored day outside the cycle (7 after the seventh gift, or a damaged value) starts it over.
    const int day = DataStore::Load("LastDayReward", 0);
    mCurrentDay = day >= 0 && day < kDays ? day : 0;
    return true;
}

void DailyRewardManager::Save() {
    DataStore::Save("LastRewardTime", mLastClaimTime);
    DataStore::Save("LastDayReward", mCurrentDay);
}

DailyRewardManager::Parsed DailyRewardManager::Parse(std::string_view json) {
    Parsed result;
    // Emptying the list on failure keeps a partly read file from passing as a shorter cycle.
    auto fail = [&](std::string message) {
        result.gifts.clear();
        result.error = std::move(message);
        return result;
    };
    const auto root = nlohmann::json::parse(json.begin(), json.end(), nullptr, false);
    if (root.is_discarded()) return fail("the daily reward file is not valid JSON");
    if (!root.is_object() || !root.contains("days") || !root["days"].is_array()) {
        return fail("the daily reward file has no \"days\" list");
    }
    if (root["days"].size() != kDays) {
        return fail("the daily reward file lists " + std::to_string(root["days"].size()) + " days, not seven");
    }
    for (const auto& node : root["days"]) {
        std::string problem;
        auto reward = RewardExtention::Read(node, &problem);
        // The accepted gifts give the number of the failing day: with two read, the message says
        // day 3.
        if (!reward) return fail("day " + std::to_string(result.gifts.size() + 1) + ": " + problem);
        result.gifts.push_back(*reward);
    }
    return result;
}

std::vector<Reward> DailyRewardManager::LoadFile(const std::filesystem::path& path) {
    auto parsed = ReadAuthoredFile(path, "daily rewards", "the game runs without daily gifts", &Parse);
    return parsed ? std::move(parsed->gifts) : std::vector<Reward>{};
}
