#include "ads/BrimoxDocuments.hpp"

#include <nlohmann/json.hpp>

#include "engine/Http.hpp"

namespace brimox {

namespace {

using Json = nlohmann::json;

struct Field {
    const char* name;
    std::string* out;
};

// False when a named field is there but not a string (or far too long).
bool ReadFields(const Json& entry, std::initializer_list<Field> fields) {
    for (const Field& f : fields) {
        auto it = entry.find(f.name);
        if (it == entry.end() || it->is_null()) continue;
        if (!it->is_string()) return false;
        const auto& value = it->get_ref<const std::string&>();
        if (value.size() > kMaxFieldBytes) return false;
        *f.out = value;
    }
    return true;
}

template <typename Entry, typename Fill>
std::optional<std::vector<Entry>> ReadList(std::string_view text, const char* listName, ReadNote* note, Fill fill) {
    ReadNote local;
    ReadNote& n = note ? *note : local;
    n = ReadNote{};
    Json doc = Json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        n.error = "not valid JSON";
        return std::nullopt;
    }
    if (!doc.is_object()) {
        n.error = "the document is not a JSON object";
        return std::nullopt;
    }
    auto list = doc.find(listName);
    if (list == doc.end() || !list->is_array()) {
        n.error = std::string("\"") + listName + "\" is missing or not a list";
        return std::nullopt;
    }
    std::vector<Entry> entries;
    for (const auto& item : *list) {
        if (entries.size() >= kMaxEntries) {
            ++n.skipped;
            continue;
        }
        Entry entry;
        if (!item.is_object() || !fill(item, entry)) {
            ++n.skipped;
            continue;
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

bool StartsWith(std::string_view s, std::string_view p) { return s.size() >= p.size() && s.substr(0, p.size()) == p; }

}  // namespace

std::optional<std::vector<BrimoxInterstialBannerInfo>> ReadInterstialBanners(std::string_view text, ReadNote* note) {
    return ReadList<BrimoxInterstialBannerInfo>(text, "Banners", note, [](const Json& item, auto& e) {
        return ReadFields(item, {{"Key", &e.Key},
                                 {"ButtonURL", &e.ButtonURL},
                                 {"PortraitBannerURL", &e.PortraitBannerURL},
                                 {"LandScapeBannerURL", &e.LandScapeBannerURL},
                                 {"URL", &e.URL}});
    });
}

std::optional<std::vector<BrimoxNativeBannerInfo>> ReadNativeBanners(std::string_view text, ReadNote* note) {
    return ReadList<BrimoxNativeBannerInfo>(text, "NativeBrimoxBanners", note, [](const Json& item, auto& e) {
        return ReadFields(item, {{"Key", &e.Key},
                                 {"Description", &e.Description},
                                 {"Title", &e.Title},
                                 {"ButtonText", &e.ButtonText},
                                 {"Url", &e.Url},
                                 {"UrlOfPortrait", &e.UrlOfPortrait},
                                 {"UrlOfLandscape", &e.UrlOfLandscape},
                                 {"UrlOfIcon", &e.UrlOfIcon}});
    });
}

std::optional<std::string> ResolveAddress(std::string_view documentUrl, std::string_view reference) {
    if (reference.empty()) return std::nullopt;
    const bool documentIsFile = StartsWith(documentUrl, "file://");
    std::string absolute;
    if (reference.find("://") != std::string_view::npos) {
        absolute = std::string(reference);
    } else {
        // Relative to the document's folder; no climbing out of it.
        if (reference.find("..") != std::string_view::npos || reference.front() == '/') return std::nullopt;
        const auto slash = documentUrl.rfind('/');
        if (slash == std::string_view::npos) return std::nullopt;
        absolute = std::string(documentUrl.substr(0, slash + 1)) + std::string(reference);
    }
    if (!engine::Http::IsFetchableAddress(absolute)) return std::nullopt;
    if (StartsWith(absolute, "file://") && !documentIsFile) return std::nullopt;
    return absolute;
}

}  // namespace brimox
