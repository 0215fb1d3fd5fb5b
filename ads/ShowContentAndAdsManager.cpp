#include "ads/ShowContentAndAdsManager.hpp"

#include "ads/AdManager.hpp"
#include "core/GameManager.hpp"
#include "core/GameRules.hpp"
#include "core/Perk.hpp"
#include "core/PerkManager.hpp"
#include "engine/Log.hpp"
#include "persistence/Player.hpp"
#include "services/RateUsManager.hpp"
#include "store/SpecialOfferManager.hpp"
#include "ui/GUIManager.hpp"

using engine::Log;

namespace {

bool NoAds() {
    const Player* player = Player::Instance();
    return player && player->IsNoAds();
}

bool IsPerkUnlockLevel(int level) {
    if (const auto* perks = PerkManager::Instance()) {
        for (const Perk* perk : perks->Perks()) {
            if (perk && perk->UnlockLevel() == level) return true;
        }
        return false;
    }
    for (const auto& rule : {GameRules::kHint, GameRules::kShuffle, GameRules::kUndo}) {
        if (rule.UnlockLevel == level) return true;
    }
    return false;
}

}  // namespace

void ShowContentAndAdsManager::PrepareAd() {
    const Player* player = Player::Instance();
    if (!player) return;
    const auto* game = GameManager::Instance();
    const int start = game ? game->InterstialVideoStartLevel : GameRules::kInterstialVideoStartLevel;
    if (player->UnlockedLevel() > start && !player->IsNoAds()) AdManager::PrepareAdd(AdZoneType::Interstitial);
}

bool ShowContentAndAdsManager::IsVideoAvailable() { return AdManager::AdVideoAvailable(AdZoneType::Interstitial); }

void ShowContentAndAdsManager::ShowContentOrAds() {
    const auto* game = GameManager::Instance();
    const Level* level = game ? game->CurrentLevel() : nullptr;
    // A level that just opened a perk leaves the screen to the perk's lesson.
    if (level && IsPerkUnlockLevel(level->LevelNumber)) {
        ++mNumberOfCall;
        return;
    }
    auto* rate = RateUsManager::Instance();
    if (!mRateShown && mNumberOfCall != 0 && rate && !rate->IsRated() && mNumberOfCall % 6 == 0) {
        rate->CheckRateUs();
        mRateShown = true;
        ++mNumberOfCall;
        return;
    }
    const auto* offers = SpecialOfferManager::Instance();
    if (offers && offers->CurrentOffer() && mNumberOfCall % 5 == 0) {
        if (auto* gui = GUIManager::Instance()) {
            gui->OpenSpecialOfferWindow();
        } else {
            Log::Warning("special offer not shown between levels: no GUIManager in the world");
        }
        ++mNumberOfCall;
        return;
    }
    if (IsVideoAvailable() && mNumberOfCall != 0 && !NoAds()) {
        AdManager::ShowAdd(AdZoneType::Interstitial, nullptr, nullptr);
        return;
    }
    ++mNumberOfCall;
}
