#pragma once
#include <string>

#include "core/PerkData.hpp"
#include "core/PerkState.hpp"
#include "core/PerksType.hpp"
#include "engine/Object.hpp"

// A helper usable during a level. A use costs a charge, or coins when none is
// left, or nothing when the perk is free; then the perk stays active for its
// duration and cannot be used again meanwhile.
class Perk : public engine::Behaviour {
public:
    void SetData(PerkData* data) { mPerkData = data; }
    PerkData* Data() const { return mPerkData; }

    int Cost() const { return mPerkData ? mPerkData->Cost : 0; }
    float Duration() const { return mPerkData ? mPerkData->Duration : 0.0f; }
    int ChargeCount() const { return mPerkData ? mPerkData->ChargeCount() : 0; }
    const std::string& Icon() const;
    int UnlockLevel() const { return mPerkData ? mPerkData->UnlockLevel : 0; }
    bool IsFree() const { return Cost() <= 0; }
    bool IsLock() const;
    PerkState State() const { return mState; }
    PerksType Type() const { return mType; }
    bool IsUseable() { return IsUsable(); }
    bool PerkAvaialble() const;
    bool IsActive() const { return mState == PerkState::Activated; }

    // Pays for the perk and starts it; does not test IsUsable (the button does).
    void Use();
    void ChangeState(PerkState state);

    virtual void Activate() = 0;
    virtual void DeActivate() = 0;
    virtual bool IsUsable() = 0;

protected:
    explicit Perk(PerksType type) : mType(type) {}
    void OnDisable() override;

    PerkData* mPerkData = nullptr;
    PerkState mState = PerkState::DeActivated;
    PerksType mType;

private:
    engine::Routine Activating();
};
