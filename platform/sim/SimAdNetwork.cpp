/*
 * Simulates an ad network: random rolls decide whether a request fills and how a show ends, and
 * timers on the current world's main thread deliver the results. A filled request puts an ad in
 * the loaded map, TakeLoaded removes it, and Play then runs a playback shared with the overlay.
 * Counts and the next response number are read from the ledger file at construction and rewritten
 * along the way.
 */
#include "platform/sim/SimAdNetwork.hpp"

#include <chrono>
#include <fstream>
#include <random>
#include <sstream>
#include <system_error>

#include "engine/Log.hpp"
#include "engine/World.hpp"

namespace sim {

namespace {
// Two draws fill the high and low halves; the clock is mixed in so that seeds still differ where
// random_device is deterministic.
std::uint64_t FreshSeed() {
    std::random_device device;
    return (std::uint64_t{device()} << 32) ^ device() ^
           static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}
}  // namespace

SimAdNetwork::SimAdNetwork(std::string name, AdSimSettings settings, std::filesystem::path ledgerFile)
    : mName(std::move(name)), mSettings(settings), mLedgerFile(std::move(ledgerFile)),
      mRandom(settings.seed ? *settings.seed : FreshSeed()) {
    if (mLedgerFile.empty()) return;
    std::ifstream in(mLedgerFile);
    std::string key;
    long long value = 0;
    // "key value" lines; anything unreadable leaves the count at zero.
    while (in >> key >> value) {
        // A negative value is skipped and the default kept, which is 1 for nextResponse.
        if (value < 0) continue;
        if (key == "impressions") mLedger.impressions = value;
        else if (key == "rewards") mLedger.rewards = value;
        else if (key == "clicks") mLedger.clicks = value;
        else if (key == "nextResponse") mLedger.nextResponse = value;
    }
}

void SimAdNetwork::Later(std::function<void()> work, double extra) {
    engine::World::Current().mainThread().PostAfter(mSettings.delay + extra, std::move(work));
}

bool SimAdNetwork::Roll(double probability) {
    // The limits are answered without drawing, so 0 and 1 are exact and do not advance the random
    // sequence of a seeded run.
    if (probability <= 0.0) return false;
    if (probability >= 1.0) return true;
    return mRandom.Value() < static_cast<float>(probability);
}

void SimAdNetwork::Request(Kind kind, const std::string& zoneId, std::function<void(std::string)> onFilled,
                           std::function<void(std::string)> onError) {
    if (zoneId.empty()) {
        Later([onError] { onError("empty zone id"); });
        return;
    }
    // Failure is rolled before fill, so fill applies only to what is left: with fail 0.1 and fill
    // 0.8, about 0.9 * 0.8 = 72% of requests get an ad.
    if (Roll(mSettings.fail)) {
        Later([onError] { onError("request failed (simulated network error)"); });
        return;
    }
    if (!Roll(mSettings.fill)) {
        Later([onError] { onError("no fill"); });
        return;
    }
    // The number is used up and saved at the request, so a restart that reads the ledger goes on
    // with fresh ids.
    const std::string responseId = mName + "-" + std::to_string(mLedger.nextResponse++);
    SaveLedger();
    Later([this, kind, zoneId, responseId, onFilled] {
        // Stored before onFilled, so the callback may show the ad at once.
        mLoaded[responseId] = Loaded{zoneId, kind};
        onFilled(responseId);
    });
}

std::string SimAdNetwork::TakeLoaded(const std::string& responseId, Kind kind) {
    auto it = mLoaded.find(responseId);
    // Empty can stand for failure because Request refuses empty zone ids. A wrong kind leaves the
    // ad loaded.
    if (it == mLoaded.end() || it->second.kind != kind) return {};
    std::string zone = it->second.zoneId;
    mLoaded.erase(it);
    return zone;
}

std::string SimAdNetwork::LoadedOfZone(const std::string& zoneId, Kind kind) const {
    // Ids are visited in text order, not by age: "Adivery-10" comes before "Adivery-9".
    for (const auto& [id, loaded] : mLoaded) {
        if (loaded.zoneId == zoneId && loaded.kind == kind) return id;
    }
    return {};
}

void SimAdNetwork::Play(bool rewarded, ShowCallbacks callbacks) {
    if (Roll(mSettings.showFail)) {
        Later([callbacks] { callbacks.error("show failed (simulated)"); });
        return;
    }
    auto playback = std::make_shared<SimPlayback>();
    playback->network = mName;
    playback->rewarded = rewarded;
    playback->length = rewarded ? mSettings.video : mSettings.interstitial;
    playback->startedAt = engine::Time::Current().unscaledTime();
    // The playback stores end as its close function, so a strong pointer here would make it own
    // itself and never be freed.
    std::weak_ptr<SimPlayback> weak = playback;
    auto end = [this, weak, callbacks] {
        auto p = weak.lock();
        // Both the player's close and a timer can get here; the first one wins, so closed runs
        // once.
        if (!p || p->ended) return;
        p->ended = true;
        p->closable = false;
        // Writes the impression and any reward counted since the show began.
        SaveLedger();
        if (callbacks.closed) callbacks.closed();
    };
    playback->close = end;
    ++mLedger.impressions;
    if (callbacks.opened) callbacks.opened();
    auto& queue = engine::World::Current().mainThread();
    if (rewarded && Roll(mSettings.skip)) {
        // The viewer gives up half-way: closed, no reward.
        queue.PostAfter(playback->length / 2.0, [playback, end] {
            engine::Log::Info(playback->network + " video closed before its reward (simulated)");
            end();
        });
    } else {
        queue.PostAfter(playback->length, [this, playback, callbacks, end] {
            // The player closed the ad before its length was up, so no reward is counted or
            // reported.
            if (playback->ended) return;
            if (playback->rewarded) {
                playback->rewardEarned = true;
                ++mLedger.rewards;
                if (callbacks.rewarded) callbacks.rewarded();
            }
            playback->closable = true;
            // Nobody to tap the close control: the ad closes itself.
            if (!mScreen) end();
        });
    }
    // The overlay keeps the playback from here on; without one the timers above do.
    if (mScreen) mScreen->ShowPlayback(playback);
}

void SimAdNetwork::CountClick() {
    ++mLedger.clicks;
    SaveLedger();
}

void SimAdNetwork::CountImpression() {
    ++mLedger.impressions;
    SaveLedger();
}

void SimAdNetwork::SaveLedger() {
    if (mLedgerFile.empty()) return;
    const auto temp = mLedgerFile.string() + ".tmp";
    {
        // The inner scope closes the temporary file before the rename, which then replaces the old
        // ledger in one step; if the file cannot be opened, the old ledger stays.
        std::ofstream out(temp, std::ios::trunc);
        if (!out) return;
        out << "impressions " << mLedger.impressions << "\nrewards " << mLedger.rewards << "\nclicks "
            << mLedger.clicks << "\nnextResponse " << mLedger.nextResponse << "\n";
        if (!out) return;
    }
    std::error_code ec;
    std::filesystem::rename(temp, mLedgerFile, ec);
    if (ec) engine::Log::Warning("simulated " + mName + " ledger not written: " + ec.message());
}

}  // namespace sim
