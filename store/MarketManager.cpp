/*
 * Decides which market the build serves and turns that choice into an address for the rating page.
 * OpenRateUs builds the address and hands it to the OpenAddress hook, which the platform has to
 * set beforehand.
 */
#include "store/MarketManager.hpp"

#include "engine/Log.hpp"

#ifndef DORANIK_MARKET
// Used only when the build does not define the setting itself.
#define DORANIK_MARKET "bazaar"
#endif

Markets MarketManager::BuildMarket() {
    // A name MarketFromName does not know falls back to CafeBazaar without a message.
    return MarketFromName(DORANIK_MARKET).value_or(Markets::CafeBazaar);
}

std::string MarketManager::RateUsAddress() const {
    switch (CurrentMarket) {
        case Markets::CafeBazaar: return "bazaar://details?id=" + PackageId;
        case Markets::GooglePlay: return "https://play.google.com/store/apps/details?id=" + PackageId;
        case Markets::Myket: return "myket://comment?id=" + PackageId;
        case Markets::IranApps: return "iranapps://app/" + PackageId + "?a=comment&r=5";
        case Markets::Charkhooneh: return "charkhoneh://comment?id=" + PackageId;
        case Markets::SibApp:
        case Markets::AppStore: return {};
    }
    return {};
}

void MarketManager::OpenRateUs() {
    const std::string address = RateUsAddress();
    // Markets without a page end here silently.
    if (address.empty()) return;
    if (OpenAddress) {
        if (!OpenAddress(address)) engine::Log::Warning("the market page " + address + " could not be opened");
    } else {
        engine::Log::Debug("market page " + address + " not opened: no address opener in this build");
    }
}
