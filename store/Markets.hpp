#pragma once
#include <optional>
#include <string>
#include <string_view>

// The app markets a build can be made for; one build serves one.
enum class Markets { CafeBazaar = 0, GooglePlay = 1, Myket = 2, IranApps = 3, Charkhooneh = 4, SibApp = 5, AppStore = 6 };

// "bazaar" and "myket", the names of the build setting and of --market.
std::optional<Markets> MarketFromName(std::string_view name);
std::string_view MarketName(Markets market);
// The enumerator name ("CafeBazaar", "Myket", ...), as the version document names markets.
std::string MarketTypeName(Markets market);
