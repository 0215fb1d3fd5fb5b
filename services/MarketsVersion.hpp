#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/MarketVersion.hpp"

// The version document of the maker's server: the newest version per market.
class MarketsVersion {
public:
    // What the server may send: a document past these is refused or cut.
    static constexpr std::size_t kMaxDocumentBytes = 64 * 1024;
    static constexpr std::size_t kMaxEntries = 32;
    static constexpr std::size_t kMaxFieldBytes = 64;

    std::vector<MarketVersion> Versions;

    // "VersionOfMarket" of the first entry of that market; the running version when none names it.
    std::string GetVersion(std::string_view type) const;

    // Reads any bytes. A document that is not a JSON object with a "Versions"
    // list is refused (the reason in `error`); an entry that is not an object,
    // or has a field of the wrong type or of absurd length, is left out;
    // missing fields read as empty, other fields are ignored.
    static std::optional<MarketsVersion> Parse(std::string_view text, std::string* error = nullptr);

    // The version the game itself runs (the build's, unless a test sets another).
    static const std::string& RunningVersion();
    static void SetRunningVersionForTests(std::string version);
};

namespace version_text {

// The numbers of a version: decimal numbers separated by single non-digit
// characters, with a digit at both ends ("1.4.2" gives 1, 4, 2). Nothing for
// any other text: empty, "1.4.x", "1..4", a number past nine digits, longer
// than MarketsVersion::kMaxFieldBytes.
std::optional<std::vector<int>> Numbers(std::string_view text);

// Whether `remote` is a newer release than `running`: the first position that
// differs decides; equal texts, or versions that agree on every position both
// have, are not newer; a text of the wrong form is never newer.
bool IsNewer(std::string_view remote, std::string_view running);

}  // namespace version_text
