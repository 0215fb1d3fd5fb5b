#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The house-ad lists as the maker's server writes them. The readers take any
// bytes: a document that is not a JSON object with its list is refused; an
// entry that is not an object or holds a field of the wrong type is skipped;
// missing fields read as empty and other fields are ignored. Long lists and
// long texts are cut, so a hostile document costs little.
struct BrimoxInterstialBannerInfo {
    std::string Key;
    std::string ButtonURL;
    std::string PortraitBannerURL;
    std::string LandScapeBannerURL;
    std::string URL;
};

struct BrimoxNativeBannerInfo {
    std::string Key;
    std::string Description;
    std::string Title;
    std::string ButtonText;
    std::string Url;
    std::string UrlOfPortrait;
    std::string UrlOfLandscape;
    std::string UrlOfIcon;
};

namespace brimox {

inline constexpr std::size_t kMaxEntries = 64;
inline constexpr std::size_t kMaxFieldBytes = 2048;

struct ReadNote {
    std::string error;          // why the document was refused
    std::size_t skipped = 0;    // entries left out (wrong shape or past the limit)
};

std::optional<std::vector<BrimoxInterstialBannerInfo>> ReadInterstialBanners(std::string_view text, ReadNote* note);
std::optional<std::vector<BrimoxNativeBannerInfo>> ReadNativeBanners(std::string_view text, ReadNote* note);

// An address inside a document, made absolute against the document's own
// address. Pictures of a document fetched over the network must be on the
// network too (no file:// from a web document); nothing when not allowed.
std::optional<std::string> ResolveAddress(std::string_view documentUrl, std::string_view reference);

}  // namespace brimox
