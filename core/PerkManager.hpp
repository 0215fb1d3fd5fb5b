#pragma once
#include <functional>
#include <vector>

#include "core/Perk.hpp"
#include "core/PerkData.hpp"
#include "engine/Event.hpp"
#include "engine/Object.hpp"
#include "persistence/IDataClient.hpp"

// Owns the perks' settings and charges and announces their changes.
class PerkManager : public engine::Behaviour, public engine::Singleton<PerkManager>, public IDataClient {
public:
    using PerkCallBack = std::function<void(Perk* perk)>;
    static inline engine::Event<Perk*> OnPerkActived;
    static inline engine::Event<Perk*> OnPerkDeActived;
    static inline engine::Event<Perk*> OnPerkCharged;

    // Scene setting; not resized after start-up (the perks point into it).
    std::vector<PerkData> PerksData;

    // Null, with an error line, when no perk of the type is in the scene.
    Perk* GetPerkWithType(PerksType type) const;
    const std::vector<Perk*>& Perks() const { return mPerks; }
    bool IsAnyPerkAvailable() const;
    void ChargeAPerk(PerksType type, int amount);
    void PerkActiveChange(Perk* perk);

    bool Load() override;
    void Save() override;

protected:
    void Start() override;

private:
    void Collect(const engine::GameObject& object);

    std::vector<Perk*> mPerks;
};
