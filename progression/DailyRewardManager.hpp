#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Event.hpp"
#include "engine/Object.hpp"
#include "persistence/IDataClient.hpp"
#include "progression/Reward.hpp"

// The seven-day gift cycle: one gift can be collected once 24 hours have
// passed since the last one, decided when the game starts. Missing days
// neither reset nor advance the cycle; after the seventh gift it starts over.
// Keys: "LastRewardTime" (local epoch seconds) and "LastDayReward" (the next day, 0..6).
class DailyRewardManager : public engine::Behaviour, public engine::Singleton<DailyRewardManager>, public IDataClient {
public:
    using DailyRewardClaimCallBack = std::function<void(const Reward& reward)>;
    static inline engine::Event<const Reward&> OnDailyRewardClaimed;

    static constexpr int kDays = 7;
    static constexpr std::int64_t kWait = 24 * 60 * 60;
    // Coins a no-ads gift is paid as: the purchase itself is not a gift.
    static constexpr int kNoAdsCoins = 100;

    // Scene setting: the gifts of days 1 to 7.
    std::vector<Reward> DailyRewards;

    int CurrentDay() const { return mCurrentDay; }
    bool DailyRewardAvailable() const { return mDailyRewardAvailable; }
    std::int64_t LastClaimTime() const { return mLastClaimTime; }
    // Whether the game's gift is waiting now (the panel switcher asks at start-up).
    static bool Waiting();

    // The gift of a day as it will be paid: a perk gift while that perk is
    // still locked becomes its price in coins, a no-ads gift 100 coins (written
    // back into DailyRewards). Null outside the cycle.
    const Reward* GetRewardWithIndex(int day);
    // Collects today's gift; none when no gift is waiting.
    std::optional<Reward> ClaimToday();

    bool Load() override;
    void Save() override;

    // ---- authored content ---------------------------------------------------
    struct Parsed {
        std::vector<Reward> gifts;
        std::string error;
        bool ok() const { return error.empty(); }
    };
    // {"days": [{"type": "Coin", "amount": 50}, ... seven]}
    static Parsed Parse(std::string_view json);
    // The gifts, or none (with an error line): no daily reward rather than a wrong one.
    static std::vector<Reward> LoadFile(const std::filesystem::path& path);

private:
    std::int64_t mLastClaimTime = 0;
    int mCurrentDay = 0;
    bool mDailyRewardAvailable = false;
};
