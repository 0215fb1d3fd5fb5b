/*
 * Builds a loaded ad's record, working out from its zone whether it is rewarded.
 */
#include "ads/VideoAdInfo.hpp"

#include "ads/AdManagerExtentions.hpp"

VideoAdInfo::VideoAdInfo(AdProviders provider, AdZoneType zone, std::string responseId)
    : Provider(provider), IsRewarded(AdManagerExtentions::IsRewarded(zone)), ZoneType(zone),
      ResponseID(std::move(responseId)) {}
