/*
 * Remembers in the preference store which version the player last rated, and passes requests on to
 * the market and the window manager. Awake derives both flags from that text, so it must run
 * before they are read.
 */
#include "services/RateUsManager.hpp"

#include "engine/Log.hpp"
#include "engine/PreferenceStore.hpp"
#include "services/MarketsVersion.hpp"
#include "store/MarketManager.hpp"
#include "ui/GUIManager.hpp"

void RateUsManager::Awake() {
    const std::string rated = engine::PlayerPrefs::GetString(kRateKey, kNever);
    // With "1.4.1" stored and 1.4.2 running, both flags are false: rated before, but not this
    // version.
    mIsFirstTime = rated == kNever;
    mIsRated = rated == MarketsVersion::RunningVersion();
}

void RateUsManager::Rate() {
    OpenRateus();
    engine::PlayerPrefs::SetString(kRateKey, MarketsVersion::RunningVersion());
    engine::PlayerPrefs::Save();
    mIsRated = true;
}

void RateUsManager::OpenRateus() {
    if (auto* market = MarketManager::Instance()) {
        market->OpenRateUs();
    } else {
        engine::Log::Warning("market page not opened: no MarketManager in the world");
    }
}

void RateUsManager::CheckRateUs() {
    if (auto* gui = GUIManager::Instance()) {
        gui->OpenRateUs(mIsFirstTime);
    } else {
        engine::Log::Warning("rate-us window not opened: no GUIManager in the world");
    }
}
