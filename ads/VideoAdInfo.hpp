#pragma once
#include <string>

#include "ads/AdProviders.hpp"
#include "ads/AdZoneType.hpp"

// One loaded full-screen ad: a rewarded video or an interstitial.
class VideoAdInfo {
public:
    VideoAdInfo(AdProviders provider, AdZoneType zone, std::string responseId);

    AdProviders Provider;
    bool IsRewarded;
    AdZoneType ZoneType;
    // The network's handle for showing it; empty for networks without one.
    std::string ResponseID;

    bool HasReward() const { return mHasReward; }
    void SetReward(bool hasReward) { mHasReward = hasReward; }

private:
    bool mHasReward = false;
};
