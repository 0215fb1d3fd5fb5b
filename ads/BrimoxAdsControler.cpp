#include "ads/BrimoxAdsControler.hpp"

#include <algorithm>

#include "ads/AdManager.hpp"
#include "ads/AdManagerExtentions.hpp"
#include "ads/BrimoxDocuments.hpp"
#include "ads/UIBrimoxInterstialBanner.hpp"
#include "ui/ScreenLoader.hpp"
#include "engine/Http.hpp"
#include "engine/Log.hpp"
#include "engine/Pictures.hpp"
#include "engine/PreferenceStore.hpp"
#include "engine/Random.hpp"
#include "engine/Screen.hpp"
#include "engine/UrlOpener.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiTree.hpp"
#include "engine/World.hpp"

using engine::Log;

namespace {

// A platform without a network (a test world) is no fault; a failed download is.
void NoteFailedList(const std::string& what, const std::string& url, const engine::HttpResponse& response) {
    if (!engine::Http::IsInstalled()) {
        Log::Info(what + " not downloaded: this platform has no HTTP client");
    } else {
        Log::Warning(what + " not downloaded from " + url + ": " + response.Describe());
    }
}

// A picture from the server, checked; null (logged) when it cannot be used.
std::shared_ptr<engine::DownloadedPicture> Picture(const engine::HttpResponse& response, const std::string& url) {
    if (!response.ok()) {
        Log::Warning("house-ad picture " + url + " not downloaded: " + response.Describe());
        return nullptr;
    }
    std::string why;
    auto picture = engine::DownloadedPicture::Adopt(response.body, BrimoxAdsControler::kMaxPictureSide, &why);
    if (!picture) Log::Warning("house-ad picture " + url + " refused: " + why);
    return picture;
}

engine::HttpRequest ListRequest(std::string url) {
    return engine::HttpRequest{std::move(url), BrimoxAdsControler::kTimeoutSeconds, BrimoxAdsControler::kMaxListBytes, 5};
}

engine::HttpRequest PictureRequest(std::string url) {
    return engine::HttpRequest{std::move(url), BrimoxAdsControler::kTimeoutSeconds, BrimoxAdsControler::kMaxPictureBytes, 5};
}

}  // namespace

void BrimoxAdsControler::Init() {
    SetIsInit(true);
    GetNativeBanners();
    GetInterstialBanners();
}

bool BrimoxAdsControler::UsesEnglishDocuments() const {
    // The Google Play build reads the English lists; the markets arrive with their manager.
    return false;
}

std::string BrimoxAdsControler::NativeBannerURL() const {
    return ServerBaseURL + "BrimoxAds/" +
           (UsesEnglishDocuments() ? "BrimoxNativeBannersEnglish.json" : "BrimoxNativeBanners.json");
}

std::string BrimoxAdsControler::InterstialBannerURL() const {
    return ServerBaseURL + "BrimoxAds/" +
           (UsesEnglishDocuments() ? "BrimoxInterstialBannersEnglish.json" : "BrimoxInterstialBanners.json");
}

void BrimoxAdsControler::RequestVideoAd(AdZoneType type) {
    if (!mIsBannerDowloaded) {
        GetInterstialBanners();
        return;
    }
    if (AdManagerExtentions::IsRewarded(type) || InterstialBanners.empty()) return;
    AdManager::VideoAdAvailable(VideoAdInfo(AdProviders::Brimox, type, ""));
}

void BrimoxAdsControler::ShowVideo(VideoAdInfo adInfo) {
    if (AdManagerExtentions::IsRewarded(adInfo.ZoneType)) return;
    if (!InterstialBanners.empty()) {
        if (!mBanner) {
            mBanner = screens::BuildWith<UIBrimoxInterstialBanner>(world(), "HouseInterstitial");
            if (mBanner) world().DontDestroyOnLoad(mBanner->gameObject());
        }
        const int pick = engine::Random::Range(0, static_cast<int>(InterstialBanners.size()));
        if (mBanner) mBanner->Generate(InterstialBanners[static_cast<std::size_t>(pick)]);
    }
    AdManager::ShowCallBack(adInfo);
}

void BrimoxAdsControler::ShowNativeBanner(AdZoneType type) {
    if (!mIsNatveDownloaded) GetNativeBanners();
    if (OurNativeBanners.empty()) return;
    const int pick = engine::Random::Range(0, static_cast<int>(OurNativeBanners.size()));
    NativeBannerInfo native = OurNativeBanners[static_cast<std::size_t>(pick)];
    native.AdProvider = AdProviders::Brimox;
    native.ZoneType = type;
    AdManager::SetNativeBanner(std::move(native));
}

void BrimoxAdsControler::ShowStandardBanner(const StandardBannerInfo&) { Log::Info("Brimox Add Not Support Banner Ads"); }
void BrimoxAdsControler::HideStandardBanner(AdZoneType) { Log::Info("Brimox Add Not Support Banner Ads"); }

void BrimoxAdsControler::GetClickedInterstialBanners() {
    mClickedInterstialBanners.clear();
    for (int i = 0; i < kClickedProbe; ++i) {
        const std::string key = kClickedKey + std::to_string(i);
        if (engine::PlayerPrefs::HasKey(key)) mClickedInterstialBanners.push_back(engine::PlayerPrefs::GetString(key));
    }
}

void BrimoxAdsControler::GetInterstialBanners() {
    GetClickedInterstialBanners();
    if (mIsBannerDowloaded || mBannerDownloading) return;
    StartRoutine(InterstialDownloading());
}

void BrimoxAdsControler::GetNativeBanners() {
    if (mIsNatveDownloaded || mNativeDownloading) return;
    StartRoutine(NativeDownloading());
}

void BrimoxAdsControler::RemoveInterstialBanner(const InterstialBannerInfo& info) {
    const std::string url = info.URL;
    const auto id = info.Id();
    auto it = std::find_if(InterstialBanners.begin(), InterstialBanners.end(),
                           [&](const InterstialBannerInfo& b) { return b.Id() == id; });
    if (it != InterstialBanners.end()) InterstialBanners.erase(it);
    mClickedInterstialBanners.push_back(url);
    for (std::size_t i = 0; i < mClickedInterstialBanners.size(); ++i) {
        engine::PlayerPrefs::SetString(kClickedKey + std::to_string(i), mClickedInterstialBanners[i]);
    }
    engine::PlayerPrefs::Save();
}

engine::Routine BrimoxAdsControler::InterstialDownloading() {
    mBannerDownloading = true;
    const bool landscape = engine::Screen::height() > 0 &&
                           static_cast<float>(engine::Screen::width()) / static_cast<float>(engine::Screen::height()) > 1.0f;
    const std::string documentUrl = InterstialBannerURL();
    // A run without a network client (a test, a tool) has no house ads; nothing went wrong.
    if (!engine::Http::IsInstalled()) {
        Log::Info("house interstitials not asked for: this run has no HTTP client");
        mBannerDownloading = false;
        co_return;
    }
    // Named awaitables: g++ 12 mishandles temporaries inside co_await expressions.
    engine::HttpFetch listFetch = engine::Http::Fetch(ListRequest(documentUrl));
    engine::HttpResponse response = co_await listFetch;
    if (!response.ok()) {
        NoteFailedList("house interstitials", documentUrl, response);
        mBannerDownloading = false;
        co_return;
    }
    brimox::ReadNote note;
    auto entries = brimox::ReadInterstialBanners(response.body, &note);
    if (!entries) {
        Log::Warning("house interstitials of " + documentUrl + " refused: " + note.error);
        mBannerDownloading = false;
        co_return;
    }
    if (note.skipped > 0) Log::Warning("house interstitials: " + std::to_string(note.skipped) + " entries skipped");
    auto own = std::find_if(entries->begin(), entries->end(), [&](const auto& e) { return e.Key == PackageId; });
    if (own != entries->end()) entries->erase(own);
    for (const auto& clicked : mClickedInterstialBanners) {
        auto it = std::find_if(entries->begin(), entries->end(), [&](const auto& e) { return e.URL == clicked; });
        if (it != entries->end()) entries->erase(it);
    }
    std::vector<InterstialBannerInfo> result;
    for (const auto& entry : *entries) {
        auto bannerUrl = brimox::ResolveAddress(documentUrl, landscape ? entry.LandScapeBannerURL : entry.PortraitBannerURL);
        auto buttonUrl = brimox::ResolveAddress(documentUrl, entry.ButtonURL);
        if (!bannerUrl || !buttonUrl) {
            Log::Warning("house interstitial " + entry.Key + " skipped: a picture address is missing or not allowed");
            continue;
        }
        engine::HttpFetch bannerFetch = engine::Http::Fetch(PictureRequest(*bannerUrl));
        engine::HttpResponse bannerResponse = co_await bannerFetch;
        auto banner = Picture(bannerResponse, *bannerUrl);
        engine::HttpFetch buttonFetch = engine::Http::Fetch(PictureRequest(*buttonUrl));
        engine::HttpResponse buttonResponse = co_await buttonFetch;
        auto button = Picture(buttonResponse, *buttonUrl);
        if (banner && button) result.emplace_back(std::move(banner), std::move(button), entry.URL);
    }
    InterstialBanners = std::move(result);
    mIsBannerDowloaded = true;
    mBannerDownloading = false;
    Log::Info("house interstitials ready: " + std::to_string(InterstialBanners.size()));
}

engine::Routine BrimoxAdsControler::NativeDownloading() {
    mNativeDownloading = true;
    const std::string documentUrl = NativeBannerURL();
    if (!engine::Http::IsInstalled()) {
        Log::Info("house native banners not asked for: this run has no HTTP client");
        mNativeDownloading = false;
        co_return;
    }
    // Named awaitables: g++ 12 mishandles temporaries inside co_await expressions.
    engine::HttpFetch listFetch = engine::Http::Fetch(ListRequest(documentUrl));
    engine::HttpResponse response = co_await listFetch;
    if (!response.ok()) {
        NoteFailedList("house native banners", documentUrl, response);
        mNativeDownloading = false;
        co_return;
    }
    brimox::ReadNote note;
    auto entries = brimox::ReadNativeBanners(response.body, &note);
    if (!entries) {
        Log::Warning("house native banners of " + documentUrl + " refused: " + note.error);
        mNativeDownloading = false;
        co_return;
    }
    if (note.skipped > 0) Log::Warning("house native banners: " + std::to_string(note.skipped) + " entries skipped");
    auto own = std::find_if(entries->begin(), entries->end(), [&](const auto& e) { return e.Key == PackageId; });
    if (own != entries->end()) entries->erase(own);
    std::vector<NativeBannerInfo> result;
    for (const auto& entry : *entries) {
        std::vector<std::shared_ptr<engine::DownloadedPicture>> pictures;
        std::string names[3];
        const std::string* refs[3] = {&entry.UrlOfPortrait, &entry.UrlOfLandscape, &entry.UrlOfIcon};
        for (int i = 0; i < 3; ++i) {
            auto url = brimox::ResolveAddress(documentUrl, *refs[i]);
            if (!url) continue;
            engine::HttpFetch pictureFetch = engine::Http::Fetch(PictureRequest(*url));
            engine::HttpResponse pictureResponse = co_await pictureFetch;
            if (auto picture = Picture(pictureResponse, *url)) {
                names[i] = picture->name();
                pictures.push_back(std::move(picture));
            }
        }
        const std::string url = entry.Url;
        NativeBannerInfo native(AdProviders::Brimox, AdZoneType::FreeCoin, entry.Title, entry.Description,
                                entry.ButtonText, names[0], names[1], names[2],
                                [url] { engine::UrlOpener::Open(url); });
        native.URL = url;
        native.Pictures = std::move(pictures);
        result.push_back(std::move(native));
    }
    OurNativeBanners = std::move(result);
    mIsNatveDownloaded = true;
    mNativeDownloading = false;
    Log::Info("house native banners ready: " + std::to_string(OurNativeBanners.size()));
}
