#pragma once
#include <functional>
#include <string>

#include "engine/Object.hpp"
#include "engine/Singleton.hpp"
#include "store/Markets.hpp"

// Names the market this build is for and opens the app's page there.
class MarketManager : public engine::Behaviour, public engine::Singleton<MarketManager> {
public:
    // The build setting (DORANIK_MARKET), or --market.
    Markets CurrentMarket = Markets::CafeBazaar;
    // The app's package identifier.
    std::string PackageId;
    // The safe address opener (known schemes only, never a shell); absent until the platform gives one.
    static inline std::function<bool(const std::string& address)> OpenAddress;

    // The app's page in the current market; empty for a market that has none.
    std::string RateUsAddress() const;
    void OpenRateUs();

    static Markets BuildMarket();
};
