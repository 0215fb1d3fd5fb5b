/*
 * Turns the ad manager's requests into calls on the Tapsell Plus client and brings the answers
 * back to AdManager. Zones are translated to the network's ids through AdManagerExtentions, and
 * the response id in the client's answer is what the show call needs. Banners are requested and
 * shown in one chain, while a loaded video is only reported, and plays when ShowVideo is called
 * with its VideoAdInfo. Callbacks that touch the adapter or AdManager first check a weak copy of
 * mAlive and do nothing once it has expired.
 */
#include "ads/TapsellPlusControler.hpp"

#include "ads/AdManager.hpp"
#include "ads/AdManagerExtentions.hpp"
#include "engine/Log.hpp"
#include "platform/sdk/TapsellPlus.hpp"
#include "platform/sdk/Vendors.hpp"

using engine::Log;

namespace {
void LogError(const std::string& message) { Log::Warning("Error " + message); }
}  // namespace

// The first code is vertical (1 top, 2 bottom, 5 centre) and the second horizontal (3 left, 4
// right, 5 centre), so DownRight gives {2, 4} and Top gives {1, 5}.
std::pair<int, int> TapsellPlusControler::Gravity(BannerPosition position) {
    switch (position) {
        case BannerPosition::Center: return {5, 5};
        case BannerPosition::Down: return {2, 5};
        case BannerPosition::Top: return {1, 5};
        case BannerPosition::Left: return {5, 3};
        case BannerPosition::Right: return {5, 4};
        case BannerPosition::TopRight: return {1, 4};
        case BannerPosition::TopLeft: return {1, 3};
        case BannerPosition::DownLeft: return {2, 3};
        case BannerPosition::DownRight: return {2, 4};
    }
    // Reached only by a number outside the enum, which is treated as Down.
    return {2, 5};
}

// Without a client or a key the adapter is marked uninitialised at once; otherwise the flag waits
// for the client's answer.
void TapsellPlusControler::Init() {
    auto* client = sdk::Vendors::TapsellPlus();
    const std::string key = AdManagerExtentions::Key(AdProviders::TapsellPlus);
    if (!client || key.empty()) {
        Log::Warning(client ? "Tapsell Plus stays off: no application key in the ad settings"
                            : "Tapsell Plus stays off: no client on this platform");
        SetIsInit(false);
        return;
    }
    // Held weakly so that it expires with the adapter; a shared_ptr here would keep the flag alive
    // and let the callbacks use a dangling this.
    std::weak_ptr<bool> alive = mAlive;
    client->Initialize(
        key,
        [this, alive](const std::string& message) {
            if (alive.expired()) return;
            Log::Info(message);
            SetIsInit(true);
        },
        [this, alive](const std::string& error) {
            if (alive.expired()) return;
            LogError(error);
            SetIsInit(false);
        });
}

void TapsellPlusControler::RequestVideoAd(AdZoneType type) {
    auto* client = sdk::Vendors::TapsellPlus();
    const std::string zoneId = AdManagerExtentions::ZoneID(type, AdProviders::TapsellPlus);
    if (!client || zoneId.empty()) return;
    std::weak_ptr<bool> alive = mAlive;
    auto onResponse = [alive](const std::string& responseZone, const std::string& responseId) {
        if (alive.expired()) return;
        // The zone is taken from the id in the answer, not from the request, so an id that AdType
        // cannot match reports no ad.
        auto zone = AdManagerExtentions::AdType(responseZone, AdProviders::TapsellPlus);
        if (!zone) {
            Log::Warning("Tapsell Plus answered for an unknown zone id " + responseZone);
            return;
        }
        AdManager::VideoAdAvailable(VideoAdInfo(AdProviders::TapsellPlus, *zone, responseId));
    };
    if (AdManagerExtentions::IsRewarded(type)) {
        client->RequestRewardedVideoAd(zoneId, onResponse, LogError);
    } else {
        client->RequestInterstitialAd(zoneId, onResponse, LogError);
    }
}

// A missing client or a failed show is reported as an unrewarded finish through the same
// ShowCallBack as a normal one, so the caller need not treat it apart.
void TapsellPlusControler::ShowVideo(VideoAdInfo adInfo) {
    auto* client = sdk::Vendors::TapsellPlus();
    if (!client) {
        adInfo.SetReward(false);
        AdManager::ShowCallBack(adInfo);
        return;
    }
    std::weak_ptr<bool> alive = mAlive;
    // The callbacks can run after this method has returned, so they share one heap copy whose
    // reward they may change.
    auto info = std::make_shared<VideoAdInfo>(adInfo);
    auto showError = [alive, info](const std::string& message) {
        if (alive.expired()) return;
        info->SetReward(false);
        AdManager::ShowCallBack(*info);
        LogError(message);
    };
    if (info->IsRewarded) {
        // The reward counts as soon as the network reports it; the close that
        // follows ends nothing a second time.
        auto hasReward = std::make_shared<bool>(false);
        client->ShowRewardedVideoAd(
            info->ResponseID, [] {},
            [alive, info, hasReward] {
                if (alive.expired()) return;
                *hasReward = true;
                info->SetReward(true);
                AdManager::ShowCallBack(*info);
            },
            [alive, info, hasReward] {
                if (alive.expired()) return;
                info->SetReward(*hasReward);
                // A reward followed by the close makes one ShowCallBack, with true, sent from the
                // reward callback; a close without a reward makes one here, with false.
                if (!*hasReward) AdManager::ShowCallBack(*info);
            },
            showError);
    } else {
        client->ShowInterstitialAd(
            info->ResponseID, [] {},
            [alive, info] {
                if (alive.expired()) return;
                info->SetReward(false);
                AdManager::ShowCallBack(*info);
            },
            showError);
    }
}

void TapsellPlusControler::ShowNativeBanner(AdZoneType type) {
    auto* client = sdk::Vendors::TapsellPlus();
    const std::string zoneId = AdManagerExtentions::ZoneID(type, AdProviders::TapsellPlus);
    if (!client || zoneId.empty()) return;
    std::weak_ptr<bool> alive = mAlive;
    // Two steps: the request yields a response id, and showing that id yields the texts and
    // pictures. The client is looked up again in between, as it may be gone by then.
    client->RequestNativeBannerAd(
        zoneId,
        [alive, type](const std::string&, const std::string& responseId) {
            if (alive.expired()) return;
            auto* c = sdk::Vendors::TapsellPlus();
            if (!c) return;
            c->ShowNativeBannerAd(
                responseId,
                [alive, type](sdk::TapsellPlusNativeAd ad) {
                    if (alive.expired()) return;
                    AdManager::SetNativeBanner(NativeBannerInfo(AdProviders::TapsellPlus, type, ad.title,
                                                                ad.description, ad.callToActionText, ad.portraitImage,
                                                                ad.landscapeImage, ad.iconImage, ad.reportClick));
                },
                LogError);
        },
        LogError);
}

void TapsellPlusControler::ShowStandardBanner(const StandardBannerInfo& info) {
    auto* client = sdk::Vendors::TapsellPlus();
    const std::string zoneId = AdManagerExtentions::ZoneID(info.Zone(), AdProviders::TapsellPlus);
    if (!client || zoneId.empty()) return;
    const auto [first, second] = Gravity(info.Position());
    std::weak_ptr<bool> alive = mAlive;
    // The caller's info may no longer exist when the client answers, so the callbacks hold a copy.
    const StandardBannerInfo asked = info;
    client->RequestStandardBannerAd(
        zoneId, static_cast<int>(info.Type()),
        [alive, asked, first, second](const std::string&, const std::string& responseId) {
            if (alive.expired()) return;
            auto* c = sdk::Vendors::TapsellPlus();
            if (!c) return;
            c->ShowStandardBannerAd(
                responseId, first, second,
                [alive, asked] {
                    if (alive.expired()) return;
                    // The report names Tapsell Plus as provider, whichever one the request
                    // carried.
                    AdManager::StandardBannerShowCallBack(
                        StandardBannerInfo(asked.Zone(), AdProviders::TapsellPlus, asked.Type(), asked.Position()),
                        true);
                },
                LogError);
        },
        LogError);
}

// The zone plays no part, because the client's hide call takes none.
void TapsellPlusControler::HideStandardBanner(AdZoneType) {
    if (auto* client = sdk::Vendors::TapsellPlus()) client->HideStandardBanner();
}
