#include "persistence/Player.hpp"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>

#include "engine/Log.hpp"
#include "persistence/DataStore.hpp"
#include "persistence/StoredValueRules.hpp"
#include "presentation/SoundManager.hpp"
#include "ui/UIItemDropedManager.hpp"

namespace {

int SaturatingAdd(int a, int b) {
    auto sum = static_cast<std::int64_t>(a) + b;
    return static_cast<int>(std::clamp<std::int64_t>(sum, INT_MIN, INT_MAX));
}

}  // namespace

void Player::AddCoinWithDrop(int coin, engine::Vector3 pos) {
    if (coin <= 0) return;
    AddCoin(coin, true);
    // The coins are the player's already; the shower only shows them arriving.
    if (auto* drops = UIItemDropedManager::Instance()) {
        drops->DropCoin(pos, coin);
    } else {
        engine::Log::Debug("coin fly-in of " + std::to_string(coin) + " skipped: no UIItemDropedManager in the world");
    }
}

void Player::AddCoin(int coin, bool isDroped) {
    if (auto* sound = SoundManager::Instance()) {
        sound->CoinPlay(isDroped);
    } else {
        engine::Log::Debug(std::string("coin sound (dropped: ") + (isDroped ? "yes" : "no") +
                           ") skipped: no sound manager in the world");
    }
    // The balance stops at the most a saved balance may hold, so what is
    // earned always loads back as it was.
    if (coin > 0) ChangeCoin(std::min(SaturatingAdd(Coin(), coin), StoredValueRules::kMaxCoin), isDroped);
}

void Player::Credit(int coin) {
    if (coin > 0) ChangeCoin(SaturatingAdd(Coin(), coin), true);
}

bool Player::Pay(int amount) {
    if (Coin() < amount) return false;
    ChangeCoin(SaturatingAdd(Coin(), -amount), false);
    return true;
}

void Player::ChangeCoin(int amount, bool isDropCoin) {
    int last = Coin();
    mEncryptCoin = SecureInt::Encrypt(amount);
    OnCoinChanged.Invoke(amount, last, isDropCoin);
    Save();
}

void Player::AddScore(int score) {
    mScore = SaturatingAdd(mScore, score);
    OnScoreChanged.Invoke(mScore);
}

void Player::ChangeUnlockLevel(int num) {
    mUnlockEncripteLevel = std::max(mUnlockEncripteLevel, num);
    OnLevelUnlocked.Invoke(num);
    Save();
}

bool Player::Load() {
    mIsNoAds = DataStore::Load("NoAds", false);
    mNumberOfPlay = SaturatingAdd(DataStore::Load("play", 0), 1);
    // The store brings each value into its range (StoredValueRules): a
    // negative balance is none, not its absolute value.
    mEncryptCoin = SecureInt::Encrypt(DataStore::Load("coin", 0));
    mUnlockEncripteLevel = DataStore::Load("unlock", 1);
    return true;
}

void Player::Save() {
    DataStore::Save("NoAds", mIsNoAds);
    DataStore::Save("play", mNumberOfPlay);
    DataStore::Save("coin", Coin());
    DataStore::Save("unlock", mUnlockEncripteLevel);
}
