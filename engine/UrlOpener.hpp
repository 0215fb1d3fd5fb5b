#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace engine {

// Opens addresses in the system (a browser, a market app). Every address from
// outside goes through here: only the schemes the game knows pass (https,
// http and the two markets' own), and the platform opens them without a shell.
class UrlOpener {
public:
    using Opener = std::function<bool(const std::string& url)>;
    // The platform's way to open an address; none installed: refused addresses
    // are still checked and logged, allowed ones only logged.
    static void Install(Opener opener);
    // True when the address was allowed and handed to the platform.
    static bool Open(std::string_view url);
    static bool IsAllowed(std::string_view url);
};

}  // namespace engine
