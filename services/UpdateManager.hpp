#pragma once
#include <functional>
#include <optional>
#include <string>

#include "engine/Event.hpp"
#include "engine/Object.hpp"
#include "engine/Singleton.hpp"
#include "progression/Reward.hpp"

// Thanks a player who updated: the first start of a new version finds the
// version recorded when the player went to the market (or last claimed) and
// prepares a reward, which a claim grants once.
class UpdateManager : public engine::Behaviour, public engine::Singleton<UpdateManager> {
public:
    static constexpr const char* kLastVersionKey = "LastVesrion";
    static constexpr int kTicketReward = 2;
    static constexpr int kCoinReward = 100;

    // Scene setting: the player's wheel tickets; unset while the game has no wheel (counts as none).
    std::function<int()> WheelTickets;

    // 2 wheel tickets for a player who holds none, else 100 coins.
    Reward GetReward() const;
    // Records the running version (the player goes to update, or claimed).
    void MakeUpdateReward();
    // Grants the waiting reward and records the version; nothing when none waits.
    std::optional<Reward> ClaimReward();
    const std::optional<Reward>& UpdateReward() const { return mUpdateReward; }

protected:
    void Awake() override;

private:
    void OnGameStarted();

    std::optional<Reward> mUpdateReward;
    engine::Subscription mGameStarted;
};
