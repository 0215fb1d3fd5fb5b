#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace engine {
class DownloadedPicture;
}

// One ready house-ad interstitial, its two pictures downloaded.
struct InterstialBannerInfo {
    InterstialBannerInfo(std::shared_ptr<engine::DownloadedPicture> banner,
                         std::shared_ptr<engine::DownloadedPicture> button, std::string url);

    std::shared_ptr<engine::DownloadedPicture> Banner;
    std::shared_ptr<engine::DownloadedPicture> Button;
    std::string URL;

    std::uint64_t Id() const { return mId; }
    // Opens the advertised app's address, and the banner never comes back.
    void OnClick();

private:
    std::uint64_t mId;
};
