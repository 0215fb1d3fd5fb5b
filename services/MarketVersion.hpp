#pragma once
#include <string>

// One market's newest release as the version document names it.
class MarketVersion {
public:
    MarketVersion() = default;
    MarketVersion(std::string type, std::string versionOfMarket)
        : MarketType(std::move(type)), VersionOfMarket(std::move(versionOfMarket)) {}

    // The market as the enumerator name of Markets ("CafeBazaar", "Myket", ...).
    std::string MarketType;
    // Written like the app's own version: 1.4.2.
    std::string VersionOfMarket;
};
