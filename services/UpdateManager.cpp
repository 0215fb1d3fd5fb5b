#include "services/UpdateManager.hpp"

#include "core/GameManager.hpp"
#include "engine/Log.hpp"
#include "engine/PreferenceStore.hpp"
#include "persistence/DataStore.hpp"
#include "services/MarketsVersion.hpp"

void UpdateManager::Awake() {
    mGameStarted = GameManager::OnGameStarted.Subscribe([this] { OnGameStarted(); });
}

void UpdateManager::OnGameStarted() {
    const std::string& running = MarketsVersion::RunningVersion();
    // Never written (a fresh install, or a player who never went to update): no reward.
    if (engine::PlayerPrefs::GetString(kLastVersionKey, running) != running) mUpdateReward = GetReward();
}

Reward UpdateManager::GetReward() const {
    const int tickets = WheelTickets ? WheelTickets() : 0;
    return tickets <= 0 ? Reward(RewardType::WheelTicket, kTicketReward) : Reward(RewardType::Coin, kCoinReward);
}

void UpdateManager::MakeUpdateReward() {
    engine::PlayerPrefs::SetString(kLastVersionKey, MarketsVersion::RunningVersion());
    engine::PlayerPrefs::Save();
}

std::optional<Reward> UpdateManager::ClaimReward() {
    if (!mUpdateReward) return std::nullopt;
    Reward reward = *mUpdateReward;
    mUpdateReward.reset();
    // The goods and the recorded version reach the disk in one commit: a kill
    // can leave the reward unclaimed, never claimed twice or lost.
    engine::PlayerPrefs::SetString(kLastVersionKey, MarketsVersion::RunningVersion());
    reward.Claim({0.0f, 0.0f}, false);
    if (auto* store = DataStore::Instance(); store && store->IsLoaded()) {
        store->SaveDatas();
    } else {
        engine::PlayerPrefs::Save();
    }
    engine::Log::Info("update reward claimed: " + std::to_string(reward.Amount) + " " + reward.Name());
    return reward;
}
