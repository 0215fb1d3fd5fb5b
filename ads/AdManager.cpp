/*
 * Keeps the ad state of the game: which adapters run, which videos, banners and native ads are
 * loaded, and how many shows each zone had today. Awake restores the day's counts from the
 * preferences, then Start collects the adapters and starts them. A video travels from PrepareAdd
 * to the adapters, comes back through VideoAdAvailable, is played by ShowAdd and ends in
 * ShowCallBack, which runs the stored success or failure action. The static calls look up the
 * instance first and return early without one. The cap check rolls the day over before it reads a
 * count.
 */
#include "ads/AdManager.hpp"

#include <algorithm>
#include <string>

#include "ads/AdManagerExtentions.hpp"
#include "ads/AdProviderControler.hpp"
#include "engine/Log.hpp"
#include "engine/PreferenceStore.hpp"
#include "engine/Random.hpp"
#include "engine/World.hpp"

using engine::Log;

namespace {

std::int64_t LocalNow() { return engine::World::Current().LocalNow(); }

// Local calendar day of an epoch second (floor division, so times before 1970 work too).
std::int64_t DayOf(std::int64_t seconds) { return seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400); }

// The zone's table name is its preference key, so renaming a row would orphan the count stored
// under the old name.
std::string ZoneKey(AdZoneType type) { return std::string(AdZoneName(type)); }

}  // namespace

void AdManager::Awake() {
    // Without a stored time the last show is taken as now, which makes the window today's. A
    // stored time later than the clock also keeps the counts, because the days are compared with
    // <=.
    const std::int64_t now = LocalNow();
    mLastVideoWatched = engine::PlayerPrefs::HasKey(kVideoWatchedTimeKey)
                            ? engine::PlayerPrefs::GetInt64(kVideoWatchedTimeKey, now)
                            : now;
    // Counts belong to the day of the last show; a later day starts them at zero.
    const bool sameWindow = DayOf(now) <= DayOf(mLastVideoWatched);
    // Negative stored values are raised to zero. The enum value is the array index, so the rows of
    // kAdZones must stay in enum order.
    for (const auto& row : kAdZones) {
        mWatchedAds[static_cast<std::size_t>(row.zone)] =
            sameWindow ? std::max(0, engine::PlayerPrefs::GetInt(ZoneKey(row.zone), 0)) : 0;
    }
}

void AdManager::Start() { Initialize(); }

void AdManager::Initialize() {
    mIsInitialized = true;
    // Clearing first keeps a repeated call from listing an adapter twice.
    mAvailableProviders.clear();
    for (auto* child : gameObject().children()) {
        if (!child->activeInHierarchy()) continue;
        auto* adapter = child->GetComponent<AdProviderControler>();
        if (!adapter || !adapter->enabled()) continue;
        const AdPlatform p = adapter->Platform();
        bool keep = true;
        // An adapter for both phones passes on either phone but not in an Editor run, which takes
        // Editor adapters alone.
        switch (RunningPlatform) {
            case AdPlatform::Editor: keep = p == AdPlatform::Editor; break;
            case AdPlatform::AndroidOnly: keep = p == AdPlatform::AndroidOnly || p == AdPlatform::BothAndroidAndIOS; break;
            case AdPlatform::IOSOnly: keep = p == AdPlatform::IOSOnly || p == AdPlatform::BothAndroidAndIOS; break;
            case AdPlatform::BothAndroidAndIOS: keep = true; break;
        }
        if (keep) mAvailableProviders.push_back(adapter);
    }
    // Starting begins after the list is complete, so whatever an adapter reports from Init already
    // finds the full set.
    for (auto* adapter : mAvailableProviders) adapter->Init();
}

// Hands out a reference so that WatchAds can raise the count in place. Values outside the table
// share one counter instead of indexing past the array.
int& AdManager::Count(AdZoneType type) {
    const int i = static_cast<int>(type);
    if (i < 0 || i >= static_cast<int>(kAdZones.size())) return mOutsideZones;
    return mWatchedAds[static_cast<std::size_t>(i)];
}

int AdManager::WatchedCount(AdZoneType type) const {
    const int i = static_cast<int>(type);
    if (i < 0 || i >= static_cast<int>(kAdZones.size())) return mOutsideZones;
    return mWatchedAds[static_cast<std::size_t>(i)];
}

void AdManager::RollDay() {
    // A clock set back does not count as a new day, so it does not reset the counts.
    if (DayOf(LocalNow()) <= DayOf(mLastVideoWatched)) return;
    // mLastVideoWatched stays on the old day until the next show, so the test above keeps passing.
    // This check stops later calls from writing the preferences again: with 5 shows yesterday,
    // today's first call zeroes them and the next one returns here.
    const bool any = std::any_of(mWatchedAds.begin(), mWatchedAds.end(), [](int c) { return c > 0; }) || mOutsideZones > 0;
    if (!any) return;
    // Stored counts of the old day would come back at the next start of today, so they go too.
    mWatchedAds.fill(0);
    mOutsideZones = 0;
    for (const auto& row : kAdZones) engine::PlayerPrefs::SetInt(ZoneKey(row.zone), 0);
    engine::PlayerPrefs::Save();
    Log::Info("a new day: the daily ad counts start again");
}

// Reached means equal or above: with a cap of 5, counts 0 to 4 allow a show and 5 refuses it.
bool AdManager::CapReached(AdZoneType type) {
    RollDay();
    return Count(type) >= AdManagerExtentions::VideoPerDay(type);
}

void AdManager::WatchAds(AdZoneType type) {
    // This must come before the new time is set. Otherwise the day change would go unseen and the
    // show would be added to yesterday's counts.
    RollDay();
    int& count = Count(type);
    ++count;
    mLastVideoWatched = LocalNow();
    engine::PlayerPrefs::SetInt64(kVideoWatchedTimeKey, mLastVideoWatched);
    // The count is saved along with the time, since Awake judges the counts by that time. A zone
    // outside the table has no name to serve as a key, so its count lives in memory only.
    if (AdZoneRowOf(type)) engine::PlayerPrefs::SetInt(ZoneKey(type), count);
    engine::PlayerPrefs::Save();
}

AdProviderControler* AdManager::AdapterOf(AdProviders provider) const {
    for (auto* adapter : mAvailableProviders) {
        if (adapter->ProviderType() == provider) return adapter;
    }
    return nullptr;
}

// ---- feature-facing ----

void AdManager::PrepareAdd(AdZoneType type) {
    auto* self = Instance();
    if (!self) {
        Log::Debug(std::string("video of the zone ") + ZoneKey(type) + " not prepared: no AdManager in the world");
        return;
    }
    if (!self->mIsInitialized || self->CapReached(type)) return;
    // The loop runs over a copy, so a change to the member list during a request cannot break the
    // iteration.
    auto adapters = self->mAvailableProviders;
    for (auto* adapter : adapters) {
        if (adapter->IsInit()) adapter->RequestVideoAd(type);
    }
    // Listeners hear of the need even when no adapter was ready to take the request.
    onVideoNeeded.Invoke(type);
}

bool AdManager::AdVideoAvailable(AdZoneType type) {
    auto* self = Instance();
    // The cap comes first, so a video that is already loaded is withheld once the zone has used up
    // its day.
    if (!self || self->CapReached(type)) return false;
    return std::any_of(self->mAvailableVideoAds.begin(), self->mAvailableVideoAds.end(),
                       [&](const VideoAdInfo& v) { return v.ZoneType == type; });
}

bool AdManager::AdVideoAvailableForToday(AdZoneType type) {
    auto* self = Instance();
    return self && !self->CapReached(type);
}

int AdManager::RemainingAddForZoneType(AdZoneType type) {
    auto* self = Instance();
    if (!self) return 0;
    // Count does not look at the date itself, so the day is rolled here. With a cap of 5 and 2
    // shows today the result is 3.
    self->RollDay();
    return AdManagerExtentions::VideoPerDay(type) - self->Count(type);
}

void AdManager::ShowAdd(AdZoneType type, std::function<void()> succesedCallback, std::function<void()> failCallBack) {
    // Neither action runs when this check refuses, so a caller that needs an answer asks
    // AdVideoAvailable first.
    if (!AdVideoAvailable(type)) return;
    auto* self = Instance();
    // Counting has to follow the availability check. At 4 of 5 shows the check passes and the
    // count becomes 5; counted first, the last permitted show would be refused.
    self->WatchAds(type);
    self->mRewardedSuccesedCallBack = std::move(succesedCallback);
    self->mRewardedFailedCallBack = std::move(failCallBack);
    self->mLastVideoType = type;
    // The first provider in priority order that holds the zone's video wins. In the built-in order
    // a TapsellPlus video is shown before a Tapsell one, whichever loaded first.
    for (AdProviders provider : AdManagerExtentions::ProviderOrder()) {
        auto entry = std::find_if(self->mAvailableVideoAds.begin(), self->mAvailableVideoAds.end(),
                                  [&](const VideoAdInfo& v) { return v.ZoneType == type && v.Provider == provider; });
        if (entry == self->mAvailableVideoAds.end()) continue;
        AdProviderControler* adapter = self->AdapterOf(provider);
        if (!adapter) {
            Log::Warning(std::string("a loaded ad of ") + std::string(AdProviderName(provider)) +
                         " has no adapter to show it");
            return;
        }
        // Set before the call because an adapter may report the end from inside ShowVideo, as
        // Adivery does for interstitials. Set afterwards, the flag would stay on.
        self->mVideoPlaying = true;
        adapter->ShowVideo(*entry);
        return;
    }
    Log::Warning(std::string("no provider of the priority order holds the video of ") + ZoneKey(type));
}

bool AdManager::IsVideoPlaying() {
    auto* self = Instance();
    return self && self->mVideoPlaying;
}

void AdManager::ShowStandardBanner(const StandardBannerInfo& info) {
    auto* self = Instance();
    if (!self) {
        Log::Debug("bottom banner not asked for: no AdManager in the world");
        return;
    }
    if (self->mAvailableProviders.empty()) return;
    std::vector<AdProviderControler*> ready;
    for (auto* adapter : self->mAvailableProviders) {
        if (adapter->IsInit()) ready.push_back(adapter);
    }
    if (ready.empty()) return;
    ready[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(ready.size())))]->ShowStandardBanner(info);
}

void AdManager::HideStandardBanner(AdZoneType type) {
    auto* self = Instance();
    if (!self) {
        Log::Debug("bottom banner not hidden: no AdManager in the world");
        return;
    }
    // A copy, because an adapter may report back while hiding and so change the member list.
    auto shown = self->mAvailableStandardBanner;
    for (const auto& entry : shown) {
        if (auto* adapter = self->AdapterOf(entry.Providers())) adapter->HideStandardBanner(type);
    }
    // The hidden banners are gone; kept, the list would grow with every show and hide.
    auto& list = self->mAvailableStandardBanner;
    list.erase(std::remove_if(list.begin(), list.end(), [&](const StandardBannerInfo& s) { return s.Zone() == type; }),
               list.end());
    // The provider in this record is a fixed filler, not the one that showed the banner, so
    // listeners should go by the zone.
    StandardBannerShowCallBack(StandardBannerInfo(type, AdProviders::Brimox), false);
}

void AdManager::RequestNativeBanner(AdZoneType type) {
    auto* self = Instance();
    if (!self) {
        Log::Debug("native banner not requested: no AdManager in the world");
        return;
    }
    auto adapters = self->mAvailableProviders;
    for (auto* adapter : adapters) {
        if (adapter->IsInit()) adapter->ShowNativeBanner(type);
    }
}

bool AdManager::NativeBannerAvailable(AdZoneType type) {
    auto* self = Instance();
    if (!self) return false;
    return std::any_of(self->mAvailableNativeBannerAds.begin(), self->mAvailableNativeBannerAds.end(),
                       [&](const NativeBannerInfo& n) { return n.ZoneType == type; });
}

std::optional<NativeBannerInfo> AdManager::GetNativeBanner(AdZoneType zoneType) {
    auto* self = Instance();
    if (!self) return std::nullopt;
    // The pointers hold because the list does not change before the chosen ad is copied out. The
    // ad stays listed until DeleteNativeBanner removes it.
    std::vector<const NativeBannerInfo*> ofZone;
    for (const auto& n : self->mAvailableNativeBannerAds) {
        if (n.ZoneType == zoneType) ofZone.push_back(&n);
    }
    if (ofZone.empty()) return std::nullopt;
    return *ofZone[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(ofZone.size())))];
}

// ---- adapter-facing ----

void AdManager::VideoAdAvailable(VideoAdInfo info) {
    auto* self = Instance();
    if (!self || self->CapReached(info.ZoneType)) return;
    auto& ads = self->mAvailableVideoAds;
    // A newer video from the same provider for the same zone replaces the older one, so the list
    // holds at most one per pair.
    auto same = std::find_if(ads.begin(), ads.end(), [&](const VideoAdInfo& v) {
        return v.ZoneType == info.ZoneType && v.Provider == info.Provider;
    });
    if (same != ads.end()) ads.erase(same);
    // Read before info is moved into the list, since the event still needs the zone.
    const AdZoneType zone = info.ZoneType;
    ads.push_back(std::move(info));
    OnAdAvailable.Invoke(zone);
}

void AdManager::ShowCallBack(VideoAdInfo info) {
    auto* self = Instance();
    if (!self) return;
    self->mVideoPlaying = false;
    auto& ads = self->mAvailableVideoAds;
    auto same = std::find_if(ads.begin(), ads.end(), [&](const VideoAdInfo& v) {
        return v.ZoneType == info.ZoneType && v.Provider == info.Provider;
    });
    if (same != ads.end()) ads.erase(same);
    if (!info.IsRewarded) return;
    // The actions belong to this show only: a late second report runs nothing.
    auto success = std::exchange(self->mRewardedSuccesedCallBack, nullptr);
    // Both actions leave the members before either runs, so an action that starts another show can
    // store its own pair without losing it.
    auto failure = std::exchange(self->mRewardedFailedCallBack, nullptr);
    if (info.HasReward()) {
        if (success) success();
        // The event carries the zone remembered by ShowAdd and is not sent in an Editor run.
        if (!self->OnEditor()) OnVideoWatched.Invoke(self->mLastVideoType);
    } else if (failure) {
        failure();
    }
}

void AdManager::StandardBannerShowCallBack(const StandardBannerInfo& info, bool available) {
    auto* self = Instance();
    if (!self) return;
    auto& list = self->mAvailableStandardBanner;
    if (available) {
        list.push_back(info);
    } else {
        // Only that very record; a fresh "hidden" record leaves the list as it is.
        auto it = std::find_if(list.begin(), list.end(), [&](const StandardBannerInfo& s) { return &s == &info; });
        if (it != list.end()) list.erase(it);
    }
    OnStandardBannerAvailable.Invoke(info, available);
}

void AdManager::SetNativeBanner(NativeBannerInfo native) {
    auto* self = Instance();
    if (!self) return;
    self->mAvailableNativeBannerAds.push_back(native);
    // A copy: a listener may take or delete ads while the event runs.
    OnNativeAvailable.Invoke(native);
}

void AdManager::DeleteNativeBanner(const NativeBannerInfo& native) {
    auto* self = Instance();
    if (!self) return;
    // The argument may refer to an entry of the list itself, so the copy keeps the ad's data valid
    // through the event and the erase.
    const NativeBannerInfo used = native;
    OnNativeDeleted.Invoke(used);
    auto& list = self->mAvailableNativeBannerAds;
    // Searched after the event because a listener may have changed the list, which would
    // invalidate an earlier iterator.
    auto it = std::find_if(list.begin(), list.end(), [&](const NativeBannerInfo& n) { return n.SameAd(used); });
    if (it != list.end()) list.erase(it);
}
