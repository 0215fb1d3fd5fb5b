#include "ads/InterstialBannerInfo.hpp"

#include <atomic>

#include "ads/BrimoxAdsControler.hpp"
#include "engine/Log.hpp"
#include "engine/Pictures.hpp"
#include "engine/UrlOpener.hpp"

InterstialBannerInfo::InterstialBannerInfo(std::shared_ptr<engine::DownloadedPicture> banner,
                                           std::shared_ptr<engine::DownloadedPicture> button, std::string url)
    : Banner(std::move(banner)), Button(std::move(button)), URL(std::move(url)) {
    static std::atomic<std::uint64_t> next{1};
    mId = next++;
}

void InterstialBannerInfo::OnClick() {
    engine::UrlOpener::Open(URL);
    if (auto* house = BrimoxAdsControler::Instance()) {
        house->RemoveInterstialBanner(*this);
    } else {
        engine::Log::Debug("clicked house banner not recorded: no BrimoxAdsControler in the world");
    }
}
