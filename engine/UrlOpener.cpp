/*
 * Checks addresses against a short list of schemes and passes the accepted ones to an opener that
 * the platform installs. Open asks IsAllowed first and only then looks for the opener; a refused
 * address goes through Shown, which masks control bytes and cuts it to 200 bytes for the log. The
 * opener is one shared slot, so a later Install replaces the earlier one.
 */
#include "engine/UrlOpener.hpp"

#include <cctype>

#include "engine/Log.hpp"

namespace engine {

namespace {
UrlOpener::Opener gOpener;
constexpr std::size_t kMaxLength = 2048;

std::string Shown(std::string_view url) {
    std::string text;
    for (unsigned char c : url.substr(0, 200)) text.push_back(c < 0x20 || c == 0x7f ? '?' : static_cast<char>(c));
    return text;
}
}  // namespace

void UrlOpener::Install(Opener opener) { gOpener = std::move(opener); }

bool UrlOpener::IsAllowed(std::string_view url) {
    if (url.empty() || url.size() > kMaxLength) return false;
    // Read as unsigned, bytes from 0x80 up pass; as signed char they would be negative and
    // refused.
    for (unsigned char c : url) {
        // No spaces, quotes or control characters: nothing an opener could split or misread.
        if (c <= 0x20 || c == 0x7f || c == '"' || c == '\'' || c == '`' || c == '\\') return false;
    }
    const auto colon = url.find(':');
    if (colon == std::string_view::npos) return false;
    std::string scheme;
    for (char c : url.substr(0, colon)) scheme.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    const std::string_view rest = url.substr(colon + 1);
    if (scheme == "https" || scheme == "http") return rest.size() > 2 && rest.substr(0, 2) == "//";
    // The markets' pages: bazaar://details?id=..., myket://details?id=...
    if (scheme == "bazaar" || scheme == "myket") return rest.size() > 2 && rest.substr(0, 2) == "//";
    return false;
}

bool UrlOpener::Open(std::string_view url) {
    if (!IsAllowed(url)) {
        Log::Warning("address not opened, its scheme or form is not one the game opens: \"" + Shown(url) + "\"");
        return false;
    }
    const std::string address(url);
    if (!gOpener) {
        Log::Info("address not opened, no opener on this platform: " + address);
        return false;
    }
    Log::Info("opening " + address);
    return gOpener(address);
}

}  // namespace engine
