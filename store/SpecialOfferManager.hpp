#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Event.hpp"
#include "engine/Object.hpp"
#include "engine/Singleton.hpp"
#include "persistence/IDataClient.hpp"
#include "store/SpeciallOfferIAP.hpp"

class IAP;

// Decides when a special offer starts and for whom: the starter pack soon
// after the Hint perk opens, the best offer for players short of perks who
// play or spend a lot, the wheel-ticket pack for keen wheel spinners. One runs
// at a time; a bought one never returns.
class SpecialOfferManager : public engine::Behaviour, public engine::Singleton<SpecialOfferManager>, public IDataClient {
public:
    // Unlocks after the Hint perk's level that still start the starter pack.
    static constexpr int kStarterWindow = 7;
    // The best offer comes this many levels after the Shuffle perk opens.
    static constexpr int kBestOfferAfterShuffle = 3;
    static constexpr int kBestOfferLevel = 200;
    static constexpr float kBestOfferSpending = 50000.0f;
    static constexpr int kBestOfferMostCharges = 9;
    static constexpr int kWheelOfferSpins = 20;
    static constexpr int kWheelOfferMostTickets = 1;

    SpeciallOfferIAP* CurrentOffer() const { return mCurrentOffer; }
    void CheckCurrentSpecialTime();
    void CheckSpecialOffer();
    void OnLevelUnlocked(int level);
    // Starts the offer now (none when it was bought already); the scripted starts begin one too.
    void StartOffer(SpeciallOfferIAP* offer);

    bool Load() override;
    void Save() override;

protected:
    void Start() override;

private:
    void OnIAPClaimed(IAP& iap);
    std::int64_t Now() const;

    SpeciallOfferIAP* mCurrentOffer = nullptr;
    std::int64_t mLastSpecialSatrt = 0;
    std::string mLastOfferKey;
    std::vector<engine::Subscription> mSubscriptions;
};
