/*
 * Connects the Adivery client to the ad manager. Init configures the client and registers a
 * listener; after that, requests go out by placement identifier and results come back through the
 * listener or the loaded callbacks, which turn them into AdManager calls. Video placements are
 * mapped back to zones through the settings tables, so those must be loaded before Init runs.
 * Native ads and banners are created once per zone and then reused.
 */
#include "ads/AdiveryControler.hpp"

#include "ads/AdManager.hpp"
#include "ads/AdManagerExtentions.hpp"
#include "engine/Log.hpp"
#include "platform/sdk/Adivery.hpp"
#include "platform/sdk/Vendors.hpp"

using engine::Log;

// The network's listener; it outlives nothing: once the adapter is gone it answers nothing.
class AdiveryControler::Listener final : public sdk::AdiveryListener {
public:
    // Holds the adapter's life token weakly, so the listener can tell that the adapter is gone
    // without keeping the token alive.
    explicit Listener(std::weak_ptr<bool> alive) : mAlive(std::move(alive)) {}
    void OnError(const std::string& placementId, const std::string& reason) override {
        if (mAlive.expired()) return;
        Log::Warning("placement: " + placementId + " error: " + reason);
    }
    void OnInterstitialAdLoaded(const std::string& placementId) override { Loaded(placementId); }
    // Both kinds end in Loaded, because the placement alone decides the zone.
    void OnRewardedAdLoaded(const std::string& placementId) override { Loaded(placementId); }
    void OnRewardedAdClosed(const std::string& placementId, bool isRewarded) override {
        if (mAlive.expired()) return;
        auto zone = AdManagerExtentions::AdType(placementId, AdProviders::Adivery);
        if (!zone) return;
        VideoAdInfo info(AdProviders::Adivery, *zone, "");
        // Closing early arrives as isRewarded false and still has to be reported: it ends the
        // playing state and lets the manager choose between the success and failure actions.
        if (info.IsRewarded) info.SetReward(isRewarded);
        AdManager::ShowCallBack(info);
    }

private:
    void Loaded(const std::string& placementId) {
        if (mAlive.expired()) return;
        auto zone = AdManagerExtentions::AdType(placementId, AdProviders::Adivery);
        if (!zone) {
            Log::Warning("Adivery loaded an ad for an unknown placement " + placementId);
            return;
        }
        AdManager::VideoAdAvailable(VideoAdInfo(AdProviders::Adivery, *zone, ""));
    }
    std::weak_ptr<bool> mAlive;
};

AdiveryControler::~AdiveryControler() = default;

// Any other position counts as bottom, as the client is given just these two placements.
bool AdiveryControler::BannerOnTop(BannerPosition position) {
    return position == BannerPosition::Top || position == BannerPosition::TopRight ||
           position == BannerPosition::TopLeft;
}

void AdiveryControler::Init() {
    auto* client = sdk::Vendors::Adivery();
    const std::string key = AdManagerExtentions::Key(AdProviders::Adivery);
    // Staying uninitialised is enough to switch the network off, since the manager skips such
    // adapters when it fans out requests.
    if (!client || key.empty()) {
        Log::Warning(client ? "Adivery stays off: no application id in the ad settings"
                            : "Adivery stays off: no client on this platform");
        SetIsInit(false);
        return;
    }
    client->Configure(key);
    mlistener = std::make_shared<Listener>(mAlive);
    client->AddListener(mlistener);
    // Set last, so the adapter counts as ready only once the client has its key and its listener.
    SetIsInit(true);
}

void AdiveryControler::RequestVideoAd(AdZoneType type) {
    auto* client = sdk::Vendors::Adivery();
    const std::string placement = AdManagerExtentions::ZoneID(type, AdProviders::Adivery);
    if (!client || placement.empty()) return;
    // The kind of ad follows the zone's reward flag. ShowVideo tests the same flag, so a zone is
    // loaded and finished as the same kind.
    if (AdManagerExtentions::IsRewarded(type)) {
        client->PrepareRewardedAd(placement);
    } else {
        client->PrepareInterstitialAd(placement);
    }
}

void AdiveryControler::ShowVideo(VideoAdInfo adInfo) {
    auto* client = sdk::Vendors::Adivery();
    // Even with no client the end is reported, or the manager would go on believing a video is
    // playing.
    if (!client) {
        adInfo.SetReward(false);
        AdManager::ShowCallBack(adInfo);
        return;
    }
    client->Show(AdManagerExtentions::ZoneID(adInfo.ZoneType, AdProviders::Adivery));
    // Interstitials count as finished once shown; rewarded ones end through the listener.
    if (!AdManagerExtentions::IsRewarded(adInfo.ZoneType)) AdManager::ShowCallBack(adInfo);
}

void AdiveryControler::ShowNativeBanner(AdZoneType type) {
    auto* client = sdk::Vendors::Adivery();
    if (!client) return;
    // The reference makes an empty slot on first use. If no placement is set the slot stays empty
    // and the next call tries again.
    auto& native = natives[type];
    if (!native) {
        const std::string placement = AdManagerExtentions::ZoneID(type, AdProviders::Adivery);
        if (placement.empty()) return;
        native = client->CreateNativeAd(placement);
    }
    std::weak_ptr<bool> alive = mAlive;
    // Captures the token and the zone but not the adapter, so a late load does not touch a
    // destroyed object.
    native->SetOnLoaded([alive, type](sdk::AdiveryNativeAdData ad) {
        if (alive.expired()) return;
        AdManager::SetNativeBanner(NativeBannerInfo(AdProviders::Adivery, type, ad.headline, ad.description,
                                                    ad.callToAction, ad.image, ad.image, ad.icon, ad.recordClick));
    });
    // Loading starts after the callback is in place, so a result that arrives at once is not
    // missed.
    native->LoadAd();
}

void AdiveryControler::ShowStandardBanner(const StandardBannerInfo& info) {
    auto* client = sdk::Vendors::Adivery();
    if (!client) return;
    auto& banner = banners[info.Zone()];
    if (!banner) {
        const std::string placement = AdManagerExtentions::ZoneID(info.Zone(), AdProviders::Adivery);
        if (placement.empty()) return;
        banner = client->CreateBanner(placement, BannerOnTop(info.Position()) ? sdk::IAdiveryBanner::Placement::Top
                                                                               : sdk::IAdiveryBanner::Placement::Bottom);
    }
    std::weak_ptr<bool> alive = mAlive;
    // The load may finish after the caller's record is gone, so the callback keeps its own copy.
    const StandardBannerInfo asked = info;
    banner->SetOnLoaded([alive, asked] {
        if (alive.expired()) return;
        // The record names Adivery whatever provider the request carried, because the manager
        // later finds the adapter to hide by that name.
        AdManager::StandardBannerShowCallBack(
            StandardBannerInfo(asked.Zone(), AdProviders::Adivery, asked.Type(), asked.Position()), true);
    });
    banner->LoadAd();
}

void AdiveryControler::HideStandardBanner(AdZoneType type) {
    auto it = banners.find(type);
    // A slot can exist without a banner when ShowStandardBanner found no placement, hence the
    // second test. Hiding keeps the object for the next show.
    if (it != banners.end() && it->second) it->second->Hide();
}
