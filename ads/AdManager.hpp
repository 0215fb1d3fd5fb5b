#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "ads/AdPlatform.hpp"
#include "ads/AdZoneType.hpp"
#include "ads/NativeBannerInfo.hpp"
#include "ads/StandardBannerInfo.hpp"
#include "ads/VideoAdInfo.hpp"
#include "engine/Event.hpp"
#include "engine/Object.hpp"

class AdProviderControler;

// The one door features use to ads: prepare a zone, ask whether its video is
// ready, show it with a success and a failure action. Fans requests out to the
// adapters below its object, keeps the loaded videos (one per zone and
// provider), picks the provider by priority, enforces each zone's daily cap
// and keeps the banner lists. Without an instance every call is a no-op that
// says no video is ready.
class AdManager : public engine::Behaviour, public engine::Singleton<AdManager> {
public:
    using WathchvideoCallback = std::function<void(AdZoneType)>;
    using NeedVideoCallBack = std::function<void(AdZoneType)>;
    using AddAvailableCallBack = std::function<void(AdZoneType)>;
    using StandardBannerCallBack = std::function<void(const StandardBannerInfo&, bool)>;
    using NativeBannerAvailableCallBack = std::function<void(const NativeBannerInfo&)>;
    using NNativeBannerClickedCallBack = std::function<void(const NativeBannerInfo&)>;

    static inline engine::Event<AdZoneType> OnVideoWatched;
    static inline engine::Event<AdZoneType> onVideoNeeded;
    static inline engine::Event<AdZoneType> OnAdAvailable;
    static inline engine::Event<const StandardBannerInfo&, bool> OnStandardBannerAvailable;
    static inline engine::Event<const NativeBannerInfo&> OnNativeAvailable;
    static inline engine::Event<const NativeBannerInfo&> OnNativeDeleted;

    static constexpr const char* kVideoWatchedTimeKey = "VideoWatchedTime";

    // Scene setting: the platform this run stands for. The desktop game plays
    // the phone (the simulated networks); a development run is the Editor.
    AdPlatform RunningPlatform = AdPlatform::AndroidOnly;

    // Feature-facing.
    static void PrepareAdd(AdZoneType type);
    static bool AdVideoAvailable(AdZoneType type);
    static bool AdVideoAvailableForToday(AdZoneType type);
    static int RemainingAddForZoneType(AdZoneType type);
    static void ShowAdd(AdZoneType type, std::function<void()> succesedCallback, std::function<void()> failCallBack);
    static void ShowStandardBanner(const StandardBannerInfo& info);
    static void HideStandardBanner(AdZoneType type);
    static void RequestNativeBanner(AdZoneType type);
    static bool NativeBannerAvailable(AdZoneType type);
    // One ready native ad of the zone, drawn at random; nothing when none is ready.
    static std::optional<NativeBannerInfo> GetNativeBanner(AdZoneType zoneType);
    // A full-screen ad is on screen: from its show until its end is reported.
    static bool IsVideoPlaying();

    // Adapter-facing.
    static void VideoAdAvailable(VideoAdInfo info);
    static void ShowCallBack(VideoAdInfo info);
    static void StandardBannerShowCallBack(const StandardBannerInfo& info, bool available);
    static void SetNativeBanner(NativeBannerInfo native);
    static void DeleteNativeBanner(const NativeBannerInfo& native);

    // State, for the debug panel and tests.
    int WatchedCount(AdZoneType type) const;
    std::int64_t LastVideoWatched() const { return mLastVideoWatched; }
    const std::vector<VideoAdInfo>& AvailableVideoAds() const { return mAvailableVideoAds; }
    const std::vector<AdProviderControler*>& AvailableProviders() const { return mAvailableProviders; }
    const std::vector<StandardBannerInfo>& AvailableStandardBanners() const { return mAvailableStandardBanner; }
    std::size_t NativeBannerCount() const { return mAvailableNativeBannerAds.size(); }
    bool IsInitialized() const { return mIsInitialized; }

protected:
    void Awake() override;
    void Start() override;

private:
    void Initialize();
    // The daily window: counts start again on a new local day.
    void RollDay();
    void WatchAds(AdZoneType type);
    int& Count(AdZoneType type);
    bool CapReached(AdZoneType type);
    AdProviderControler* AdapterOf(AdProviders provider) const;
    bool OnEditor() const { return RunningPlatform == AdPlatform::Editor; }

    bool mIsInitialized = false;
    std::vector<AdProviderControler*> mAvailableProviders;
    std::vector<VideoAdInfo> mAvailableVideoAds;
    std::vector<NativeBannerInfo> mAvailableNativeBannerAds;
    std::vector<StandardBannerInfo> mAvailableStandardBanner;
    std::array<int, kAdZones.size()> mWatchedAds{};
    int mOutsideZones = 0;
    std::int64_t mLastVideoWatched = 0;
    AdZoneType mLastVideoType = AdZoneType::FreeCoin;
    std::function<void()> mRewardedSuccesedCallBack;
    std::function<void()> mRewardedFailedCallBack;
    bool mVideoPlaying = false;
};
