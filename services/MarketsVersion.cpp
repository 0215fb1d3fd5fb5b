/*
 * Turns the downloaded version document into a list of market entries and compares version texts
 * number by number. Parse checks only the shape and size of the fields; whether a text is a usable
 * version is decided later by Numbers, when IsNewer compares it. A market without an entry gets
 * the running version from GetVersion, and equal texts are not newer, so such a market reports no
 * update.
 */
#include "services/MarketsVersion.hpp"

#include <nlohmann/json.hpp>

#include "AppInfo.hpp"

namespace {

// The static is set up on first use, so it is ready whenever it is first asked for. Callers hold a
// reference to this one string and see a later change by the test setter.
std::string& RunningVersionSlot() {
    static std::string version = doranik::app_info::kVersion;
    return version;
}

// False when the named field is there but not a string or far too long.
bool ReadField(const nlohmann::json& entry, const char* name, std::string& out) {
    auto it = entry.find(name);
    // A missing or null field leaves `out` as it was, which in Parse means empty.
    if (it == entry.end() || it->is_null()) return true;
    if (!it->is_string()) return false;
    const auto& value = it->get_ref<const std::string&>();
    if (value.size() > MarketsVersion::kMaxFieldBytes) return false;
    out = value;
    return true;
}

}  // namespace

const std::string& MarketsVersion::RunningVersion() { return RunningVersionSlot(); }
void MarketsVersion::SetRunningVersionForTests(std::string version) { RunningVersionSlot() = std::move(version); }

std::string MarketsVersion::GetVersion(std::string_view type) const {
    for (const MarketVersion& v : Versions) {
        if (v.MarketType == type) return v.VersionOfMarket;
    }
    return RunningVersion();
}

std::optional<MarketsVersion> MarketsVersion::Parse(std::string_view text, std::string* error) {
    auto fail = [&](const char* why) -> std::optional<MarketsVersion> {
        if (error) *error = why;
        return std::nullopt;
    };
    if (text.size() > kMaxDocumentBytes) return fail("the document is larger than 64 KB");
    // The last argument turns exceptions off: bad input gives a discarded value, tested next.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) return fail("not valid JSON");
    if (!doc.is_object()) return fail("the document is not a JSON object");
    auto list = doc.find("Versions");
    if (list == doc.end() || !list->is_array()) return fail("\"Versions\" is missing or not a list");
    MarketsVersion result;
    for (const auto& item : *list) {
        // The limit counts entries kept, so skipped ones do not use it up.
        if (result.Versions.size() >= kMaxEntries) break;
        if (!item.is_object()) continue;
        MarketVersion v;
        if (!ReadField(item, "MarketType", v.MarketType) || !ReadField(item, "VersionOfMarket", v.VersionOfMarket)) {
            continue;
        }
        result.Versions.push_back(std::move(v));
    }
    if (error) error->clear();
    return result;
}

namespace version_text {

std::optional<std::vector<int>> Numbers(std::string_view text) {
    constexpr int kMaxDigits = 9;  // every number fits an int
    if (text.empty() || text.size() > MarketsVersion::kMaxFieldBytes) return std::nullopt;
    std::vector<int> numbers;
    int value = 0;
    int digits = 0;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            // Leading zeros count as digits too, so "0000000001" is refused.
            if (++digits > kMaxDigits) return std::nullopt;
            value = value * 10 + (c - '0');
            continue;
        }
        // A separator must follow a number: none at the start, never two in a row.
        if (digits == 0) return std::nullopt;
        // Any non-digit ends a number: "1-4" reads as 1, 4 just like "1.4".
        numbers.push_back(value);
        value = 0;
        digits = 0;
    }
    if (digits == 0) return std::nullopt;  // a separator at the end
    numbers.push_back(value);
    return numbers;
}

bool IsNewer(std::string_view remote, std::string_view running) {
    if (remote == running) return false;
    const auto r = Numbers(remote);
    const auto a = Numbers(running);
    if (!r || !a) return false;
    // Numbers are compared, not characters: for "1.10.0" against "1.9.5" the first position ties
    // and 10 > 9 makes it newer.
    for (std::size_t i = 0; i < r->size() && i < a->size(); ++i) {
        if ((*r)[i] < (*a)[i]) return false;
        if ((*r)[i] > (*a)[i]) return true;
    }
    // Extra positions do not count: "1.4.1" is not newer than "1.4".
    return false;
}

}  // namespace version_text
