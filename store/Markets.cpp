/*
 * Converts between the market enumeration and its two sets of names.
 */
#include "store/Markets.hpp"

// The match is exact and case-sensitive, and only two markets can be chosen by name. MarketName is
// therefore not its full inverse: "googleplay" comes out of it but gives nullopt here.
std::optional<Markets> MarketFromName(std::string_view name) {
    if (name == "bazaar") return Markets::CafeBazaar;
    if (name == "myket") return Markets::Myket;
    return std::nullopt;
}

std::string_view MarketName(Markets market) {
    switch (market) {
        case Markets::CafeBazaar: return "bazaar";
        case Markets::GooglePlay: return "googleplay";
        case Markets::Myket: return "myket";
        case Markets::IranApps: return "iranapps";
        case Markets::Charkhooneh: return "charkhooneh";
        case Markets::SibApp: return "sibapp";
        case Markets::AppStore: return "appstore";
    }
    // Reached only by a value outside the enumerators. The switch has no default, so a compiler
    // can warn when a new market is not handled.
    return "unknown";
}

std::string MarketTypeName(Markets market) {
    switch (market) {
        case Markets::CafeBazaar: return "CafeBazaar";
        case Markets::GooglePlay: return "GooglePlay";
        case Markets::Myket: return "Myket";
        case Markets::IranApps: return "IranApps";
        case Markets::Charkhooneh: return "Charkhooneh";
        case Markets::SibApp: return "SibApp";
        case Markets::AppStore: return "AppStore";
    }
    return "Unknown";
}
