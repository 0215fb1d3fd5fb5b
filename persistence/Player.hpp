#pragma once
#include <functional>

#include "core/GameRules.hpp"
#include "engine/Event.hpp"
#include "engine/Math.hpp"
#include "engine/Object.hpp"
#include "persistence/IDataClient.hpp"
#include "persistence/SecureValue.hpp"

// The one local player's profile: coins, the highest unlocked level, app
// starts and the no-ads flag. The only place coins are added or spent.
class Player : public engine::Behaviour, public engine::Singleton<Player>, public IDataClient {
public:
    using CoinChangeCallBack = std::function<void(int currentCoin, int lastCoin, bool isDroped)>;
    using ScoreChangeCallBack = std::function<void(int score)>;
    using UnlockLevelChanged = std::function<void(int level)>;
    static inline engine::Event<int, int, bool> OnCoinChanged;
    static inline engine::Event<int> OnScoreChanged;
    static inline engine::Event<int> OnLevelUnlocked;

    int Coin() const { return SecureInt::Decrypt(mEncryptCoin); }
    // Plain store: no event and no save.
    void SetCoin(int coin) { mEncryptCoin = SecureInt::Encrypt(coin); }
    int UnlockedLevel() const { return mUnlockEncripteLevel; }
    void SetUnlockedLevel(int level) { mUnlockEncripteLevel = level; }
    int MaxLevel() const { return mMaxLevel; }
    int NumberOfPlay() const { return mNumberOfPlay; }
    bool IsMaxLevel() const { return mUnlockEncripteLevel >= mMaxLevel; }
    int Score() const { return mScore; }
    bool IsNoAds() const { return mIsNoAds; }

    void AddCoinWithDrop(int coin, engine::Vector3 pos);
    void AddCoin(int coin, bool isDroped);
    // Coins the player owns at once, without a sound: a fly-in shows them
    // arriving later, and the header counts them in as it lands.
    void Credit(int coin);
    bool Pay(int amount);
    void SetNoAds(bool noAds) { mIsNoAds = noAds; }
    void AddScore(int score);
    void ChangeUnlockLevel(int num);

    bool Load() override;
    void Save() override;

private:
    void ChangeCoin(int amount, bool isDropCoin);

    int mEncryptCoin = SecureInt::Zero;
    int mUnlockEncripteLevel = 1;
    int mMaxLevel = GameRules::kMaxLevel;
    int mNumberOfPlay = 0;
    int mScore = 0;
    bool mIsNoAds = false;
};
