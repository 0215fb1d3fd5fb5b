#pragma once
#include <string>

#include "core/GameRules.hpp"
#include "core/PerksType.hpp"
#include "persistence/SecureValue.hpp"

// One perk's settings and its stock of charges. The count lives masked in
// memory; every access unmasks it.
struct PerkData {
    PerksType Type = PerksType::Hint;
    std::string Image;  // the icon's asset name
    int Cost = 0;       // coins per use without a charge; 0 or less: free
    float Duration = 0.0f;  // seconds of real time the perk stays active
    int UnlockLevel = GameRules::kPerkUnlockLevel;
    int mEncryptChargeCount = SecureInt::Zero;

    int ChargeCount() const { return SecureInt::Decrypt(mEncryptChargeCount); }
    void SetChargeCount(int count) { mEncryptChargeCount = SecureInt::Encrypt(count); }
    void ChangChargeCount(int amount) { SetChargeCount(amount); }
    void Charge(int amount);
    void DeCharge() { Charge(-1); }
};
