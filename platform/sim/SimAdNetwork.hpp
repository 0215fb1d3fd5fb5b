#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/Random.hpp"
#include "platform/sim/SimAdSettings.hpp"

namespace sim {

// One full-screen ad being watched, as the overlay draws it.
struct SimPlayback {
    std::string network;
    bool rewarded = false;
    double length = 0.0;      // seconds until the reward (rewarded) or until it may be closed
    double startedAt = 0.0;   // real time of the world
    bool rewardEarned = false;
    bool closable = false;    // the close control is shown
    bool ended = false;
    // The player's close; before the reward a rewarded video pays nothing.
    std::function<void()> close;
    double Remaining(double now) const { return length - (now - startedAt) > 0.0 ? length - (now - startedAt) : 0.0; }
};

// Where the simulated networks draw: a full-screen video, a banner. The game's
// composition root installs one over its UI; without one a video plays unseen
// and closes itself when it ends.
class ISimAdScreen {
public:
    virtual ~ISimAdScreen() = default;
    virtual void ShowPlayback(std::shared_ptr<SimPlayback> playback) = 0;
    virtual void ShowBanner(const std::string& network, bool top) = 0;
    virtual void HideBanner(const std::string& network) = 0;
};

// The behaviour both simulated networks share: answers after the configured
// delay on the main thread of the current world, fill rate and fault plan,
// the ads loaded and not yet shown, and a small ledger in the data directory
// (impressions, rewards and clicks per network, response numbers).
class SimAdNetwork {
public:
    enum class Kind { Rewarded, Interstitial, Native, Banner };

    SimAdNetwork(std::string name, AdSimSettings settings, std::filesystem::path ledgerFile);

    const std::string& name() const { return mName; }
    const AdSimSettings& settings() const { return mSettings; }
    void SetScreen(ISimAdScreen* screen) { mScreen = screen; }
    ISimAdScreen* screen() const { return mScreen; }

    // Runs on the main thread after the configured delay.
    void Later(std::function<void()> work, double extra = 0.0);
    bool Roll(double probability);

    // A request: after the delay either a response id of a loaded ad or an error.
    void Request(Kind kind, const std::string& zoneId, std::function<void(std::string responseId)> onFilled,
                 std::function<void(std::string error)> onError);
    // The zone of a loaded ad, and forgets it (an ad is shown once); empty when unknown.
    std::string TakeLoaded(const std::string& responseId, Kind kind);
    std::string LoadedOfZone(const std::string& zoneId, Kind kind) const;

    struct ShowCallbacks {
        std::function<void()> opened;
        std::function<void()> rewarded;
        std::function<void()> closed;
        std::function<void(std::string)> error;
    };
    // Plays a full-screen ad (the response id must have been taken already).
    void Play(bool rewarded, ShowCallbacks callbacks);

    void CountClick();
    void CountImpression();
    struct Ledger {
        long long impressions = 0;
        long long rewards = 0;
        long long clicks = 0;
        long long nextResponse = 1;
    };
    const Ledger& ledger() const { return mLedger; }

private:
    void SaveLedger();

    std::string mName;
    AdSimSettings mSettings;
    std::filesystem::path mLedgerFile;
    engine::RandomGenerator mRandom;
    ISimAdScreen* mScreen = nullptr;
    Ledger mLedger;
    struct Loaded {
        std::string zoneId;
        Kind kind;
    };
    std::map<std::string, Loaded> mLoaded;
};

}  // namespace sim
