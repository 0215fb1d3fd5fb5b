/*
 * Answers the Tapsell Plus and Adivery client calls from a simulated network, so requests, shows
 * and clicks run without a real ad service. A request goes to SimAdNetwork, which answers later
 * with a response id or an error; showing first takes that id out of the loaded ads and then plays
 * or draws the ad. Tapsell Plus callers pass callbacks with the call and hand the response id back
 * themselves. Adivery callers name a placement, and rewarded and interstitial results go to
 * registered listeners. Initialize or Configure has to succeed before a Tapsell Plus request or an
 * Adivery Prepare is passed on.
 */
#include "platform/sim/SimAdClients.hpp"

#include "engine/Log.hpp"

namespace sim {

namespace {
// An empty data directory gives an empty path, which the network takes as keeping its counts in
// memory; joining the name regardless would give a file in the working directory.
std::filesystem::path LedgerIn(const std::filesystem::path& dataDir, const char* name) {
    return dataDir.empty() ? std::filesystem::path() : dataDir / name;
}
}  // namespace

// ---- Tapsell Plus ----

SimTapsellPlus::SimTapsellPlus(AdSimSettings settings, std::filesystem::path dataDir)
    : mNetwork("TapsellPlus", settings, LedgerIn(dataDir, "ads-sim-tapsellplus.txt")) {}

void SimTapsellPlus::Initialize(const std::string& appKey, Message onSuccess, Message onError) {
    // The outcome is drawn when the call is made, not when the delay ends. An empty key fails
    // before Roll is reached, so it uses up no random number.
    const bool fails = appKey.empty() || mNetwork.Roll(mNetwork.settings().initFail);
    mNetwork.Later([this, fails, onSuccess, onError] {
        if (fails) {
            onError("initialisation failed (simulated)");
            return;
        }
        // Set before the callback, so a request made from inside onSuccess already passes Ready.
        mInitialised = true;
        onSuccess("Tapsell Plus initialised");
    });
}

bool SimTapsellPlus::Ready(const Message& onError) {
    if (mInitialised) return true;
    // The refusal goes through Later like a network answer. onError is copied because the
    // reference may be gone by then.
    mNetwork.Later([onError] { onError("not initialised"); });
    return false;
}

void SimTapsellPlus::Request(SimAdNetwork::Kind kind, const std::string& zoneId, Response onResponse,
                             Message onError) {
    if (!Ready(onError)) return;
    // Adapts the network's one-argument answer to Response, which takes the zone first and then
    // the response id.
    mNetwork.Request(
        kind, zoneId, [zoneId, onResponse](std::string id) { onResponse(zoneId, id); },
        [onError](std::string error) { onError(error); });
}

void SimTapsellPlus::RequestRewardedVideoAd(const std::string& zoneId, Response onResponse, Message onError) {
    Request(SimAdNetwork::Kind::Rewarded, zoneId, std::move(onResponse), std::move(onError));
}

void SimTapsellPlus::RequestInterstitialAd(const std::string& zoneId, Response onResponse, Message onError) {
    Request(SimAdNetwork::Kind::Interstitial, zoneId, std::move(onResponse), std::move(onError));
}

void SimTapsellPlus::ShowRewardedVideoAd(const std::string& responseId, Action onOpened, Action onRewarded,
                                         Action onClosed, Message onError) {
    // TakeLoaded both checks the id and uses it up, so a second show with it ends here. An id of
    // another kind also gives empty but stays loaded. The ad is gone before Play rolls for a
    // failed show, so a retry needs a new request.
    if (mNetwork.TakeLoaded(responseId, SimAdNetwork::Kind::Rewarded).empty()) {
        mNetwork.Later([onError] { onError("no ad ready for this response id"); });
        return;
    }
    // onOpened runs inside this call; the other callbacks come from timers or from the player
    // closing the ad.
    mNetwork.Play(true, {onOpened, onRewarded, onClosed, [onError](std::string e) { onError(e); }});
}

void SimTapsellPlus::ShowInterstitialAd(const std::string& responseId, Action onOpened, Action onClosed,
                                        Message onError) {
    if (mNetwork.TakeLoaded(responseId, SimAdNetwork::Kind::Interstitial).empty()) {
        mNetwork.Later([onError] { onError("no ad ready for this response id"); });
        return;
    }
    mNetwork.Play(false, {onOpened, nullptr, onClosed, [onError](std::string e) { onError(e); }});
}

void SimTapsellPlus::RequestNativeBannerAd(const std::string& zoneId, Response onResponse, Message onError) {
    Request(SimAdNetwork::Kind::Native, zoneId, std::move(onResponse), std::move(onError));
}

void SimTapsellPlus::ShowNativeBannerAd(const std::string& responseId,
                                        std::function<void(sdk::TapsellPlusNativeAd)> onOpened, Message onError) {
    if (mNetwork.TakeLoaded(responseId, SimAdNetwork::Kind::Native).empty()) {
        mNetwork.Later([onError] { onError("no native ad for this response id"); });
        return;
    }
    // The native ad is handed over as data for the receiver to draw, so nothing goes to the
    // overlay screen.
    mNetwork.Later([this, onOpened] {
        sdk::TapsellPlusNativeAd ad;
        ad.title = "Tapsell Plus";
        ad.description = "A sample native ad of the simulated Tapsell Plus network.";
        ad.callToActionText = "Open";
        ad.portraitImage = "backgrounds/2";
        ad.landscapeImage = "backgrounds/2";
        ad.iconImage = "ui/chest_closed";
        // A click is counted only if the receiver calls this. It points back at the client, which
        // has to outlive the ad data.
        ad.reportClick = [this] {
            mNetwork.CountClick();
            engine::Log::Info("Tapsell Plus native ad click reported (simulated)");
        };
        onOpened(std::move(ad));
    });
}

void SimTapsellPlus::RequestStandardBannerAd(const std::string& zoneId, int sizeCode, Response onResponse,
                                             Message onError) {
    // Sizes 1 to 6 pass. 0 or 7 is refused before the initialisation check, so a bad size is the
    // error reported even on an uninitialised client.
    if (sizeCode < 1 || sizeCode > 6) {
        mNetwork.Later([onError, sizeCode] { onError("unknown banner size " + std::to_string(sizeCode)); });
        return;
    }
    Request(SimAdNetwork::Kind::Banner, zoneId, std::move(onResponse), std::move(onError));
}

void SimTapsellPlus::ShowStandardBannerAd(const std::string& responseId, int gravity, int secondGravity,
                                          Action onOpened, Message onError) {
    (void)secondGravity;
    if (mNetwork.TakeLoaded(responseId, SimAdNetwork::Kind::Banner).empty()) {
        mNetwork.Later([onError] { onError("no banner for this response id"); });
        return;
    }
    mNetwork.Later([this, gravity, onOpened] {
        // Gravity 1 asks for the top and any other value does not. Without a screen nothing is
        // drawn, yet the impression is counted and onOpened still runs.
        if (auto* screen = mNetwork.screen()) screen->ShowBanner(mNetwork.name(), gravity == 1);
        mNetwork.CountImpression();
        onOpened();
    });
}

void SimTapsellPlus::HideStandardBanner() {
    // Banners are addressed by network name, not by response id, and the hide is passed on at once
    // rather than through Later.
    if (auto* screen = mNetwork.screen()) screen->HideBanner(mNetwork.name());
}

// ---- Adivery ----

namespace {

// One native placement. Loading fills and takes the ad in the same step, because there is no
// separate show call; the ad goes to mOnLoaded, failures go to the client's listeners.
class SimAdiveryNative final : public sdk::IAdiveryNativeAd {
public:
    SimAdiveryNative(SimAdivery& client, std::string placement) : mClient(client), mPlacement(std::move(placement)) {}
    // The callback is looked up when the ad arrives, so it may still be set after LoadAd while the
    // answer is pending.
    void SetOnLoaded(std::function<void(sdk::AdiveryNativeAdData)> onLoaded) override { mOnLoaded = std::move(onLoaded); }
    void LoadAd() override {
        auto& network = mClient.network();
        network.Request(
            SimAdNetwork::Kind::Native, mPlacement,
            [this, &network](std::string id) {
                // Removes the entry Request has just stored, so taken ads do not pile up in the
                // loaded map.
                network.TakeLoaded(id, SimAdNetwork::Kind::Native);
                sdk::AdiveryNativeAdData data;
                data.headline = "Adivery";
                data.description = "A sample native ad of the simulated Adivery network.";
                data.callToAction = "Install";
                data.image = "backgrounds/4";
                data.icon = "ui/coin";
                // Captures the network rather than this object, so a click can still be counted
                // after the ad object is destroyed, while the client lives.
                data.recordClick = [&network] {
                    network.CountClick();
                    engine::Log::Info("Adivery native ad click recorded (simulated)");
                };
                if (mOnLoaded) mOnLoaded(std::move(data));
            },
            [this](std::string error) { mClient.ReportError(mPlacement, error); });
    }

private:
    SimAdivery& mClient;
    std::string mPlacement;
    std::function<void(sdk::AdiveryNativeAdData)> mOnLoaded;
};

class SimAdiveryBanner final : public sdk::IAdiveryBanner {
public:
    // placement is the placement id and placement_ the screen position, of which only Top is told
    // apart.
    SimAdiveryBanner(SimAdivery& client, std::string placement, Placement placement_)
        : mClient(client), mPlacement(std::move(placement)), mTop(placement_ == Placement::Top) {}
    void SetOnLoaded(std::function<void()> onLoaded) override { mOnLoaded = std::move(onLoaded); }
    void LoadAd() override {
        auto& network = mClient.network();
        network.Request(
            SimAdNetwork::Kind::Banner, mPlacement,
            [this, &network](std::string id) {
                network.TakeLoaded(id, SimAdNetwork::Kind::Banner);
                // Drawing and counting come first, so mOnLoaded runs with the banner already sent
                // to the screen.
                if (auto* screen = network.screen()) screen->ShowBanner(network.name(), mTop);
                network.CountImpression();
                if (mOnLoaded) mOnLoaded();
            },
            [this](std::string error) { mClient.ReportError(mPlacement, error); });
    }
    void Hide() override {
        // The screen is told only the network's name, so banner objects of the same client are not
        // told apart.
        if (auto* screen = mClient.network().screen()) screen->HideBanner(mClient.network().name());
    }

private:
    SimAdivery& mClient;
    std::string mPlacement;
    bool mTop;
    std::function<void()> mOnLoaded;
};

}  // namespace

SimAdivery::SimAdivery(AdSimSettings settings, std::filesystem::path dataDir)
    : mNetwork("Adivery", settings, LedgerIn(dataDir, "ads-sim-adivery.txt")) {}

void SimAdivery::Configure(const std::string& appId) {
    // No callback reports the result: an empty mAppId is what makes later Prepare calls answer
    // "not configured". A failed call also drops an id set by an earlier successful one.
    if (mNetwork.Roll(mNetwork.settings().initFail)) {
        engine::Log::Warning("Adivery configuration failed (simulated); requests will fail");
        mAppId.clear();
        return;
    }
    mAppId = appId;
}

void SimAdivery::AddListener(std::shared_ptr<sdk::AdiveryListener> listener) {
    // Null is dropped so the loops can call listeners unchecked. Duplicates are kept, so a
    // listener added twice hears an event twice.
    if (listener) mListeners.push_back(std::move(listener));
}

void SimAdivery::ReportError(const std::string& placementId, const std::string& reason) {
    // Walks a copy, since a listener may call AddListener from OnError and growing the vector
    // would invalidate the loop. One added that way first hears the next event.
    auto listeners = mListeners;
    for (auto& l : listeners) l->OnError(placementId, reason);
}

void SimAdivery::Prepare(SimAdNetwork::Kind kind, const std::string& placementId) {
    if (mAppId.empty()) {
        mNetwork.Later([this, placementId] { ReportError(placementId, "not configured"); });
        return;
    }
    // The response id is ignored, as Show finds the ad later by placement and kind.
    mNetwork.Request(
        kind, placementId,
        [this, kind, placementId](std::string) {
            auto listeners = mListeners;
            for (auto& l : listeners) {
                if (kind == SimAdNetwork::Kind::Rewarded) {
                    l->OnRewardedAdLoaded(placementId);
                } else {
                    l->OnInterstitialAdLoaded(placementId);
                }
            }
        },
        [this, placementId](std::string error) { ReportError(placementId, error); });
}

void SimAdivery::PrepareRewardedAd(const std::string& placementId) { Prepare(SimAdNetwork::Kind::Rewarded, placementId); }
void SimAdivery::PrepareInterstitialAd(const std::string& placementId) {
    Prepare(SimAdNetwork::Kind::Interstitial, placementId);
}

void SimAdivery::Show(const std::string& placementId) {
    // Rewarded wins when a placement has both kinds loaded; the interstitial then stays for a
    // later Show.
    std::string id = mNetwork.LoadedOfZone(placementId, SimAdNetwork::Kind::Rewarded);
    const bool rewarded = !id.empty();
    if (!rewarded) id = mNetwork.LoadedOfZone(placementId, SimAdNetwork::Kind::Interstitial);
    if (id.empty()) {
        mNetwork.Later([this, placementId] { ReportError(placementId, "no ad ready to show"); });
        return;
    }
    mNetwork.TakeLoaded(id, rewarded ? SimAdNetwork::Kind::Rewarded : SimAdNetwork::Kind::Interstitial);
    if (!rewarded) {
        // For an interstitial only a failure is reported. Play skips the null callbacks, but it
        // calls error unchecked, so that one must be set.
        mNetwork.Play(false, {nullptr, nullptr, nullptr, [this, placementId](std::string e) { ReportError(placementId, e); }});
        return;
    }
    // Shared because the reward and close callbacks run after Show has returned. Play calls
    // rewarded before closed, so a video watched to its end closes with true, and one closed
    // earlier with false.
    auto earned = std::make_shared<bool>(false);
    auto closedWith = [this, placementId](bool reward) {
        auto listeners = mListeners;
        for (auto& l : listeners) l->OnRewardedAdClosed(placementId, reward);
    };
    mNetwork.Play(true, {nullptr, [earned] { *earned = true; }, [earned, closedWith] { closedWith(*earned); },
                         // A show that fails still closes, without its reward.
                         [this, placementId, closedWith](std::string e) {
                             ReportError(placementId, e);
                             closedWith(false);
                         }});
}

std::unique_ptr<sdk::IAdiveryNativeAd> SimAdivery::CreateNativeAd(const std::string& placementId) {
    // The ad keeps a reference to this client, so the client must outlive it.
    return std::make_unique<SimAdiveryNative>(*this, placementId);
}

std::unique_ptr<sdk::IAdiveryBanner> SimAdivery::CreateBanner(const std::string& placementId,
                                                              sdk::IAdiveryBanner::Placement placement) {
    return std::make_unique<SimAdiveryBanner>(*this, placementId, placement);
}

}  // namespace sim
