/*
 * Gathers the perks found below the manager's object and ties each to its entry in PerksData,
 * which holds the charges. Start must run before lookups by type, because these search the list it
 * fills. Charges change in the settings first and are announced afterwards, while loading and
 * saving go through the settings alone.
 */
#include "core/PerkManager.hpp"

#include <string>

#include "engine/Log.hpp"
#include "persistence/DataStore.hpp"

using engine::Log;

void PerkManager::Start() {
    // Emptied first so that a repeated Start does not list a perk twice.
    mPerks.clear();
    for (const engine::GameObject* child : gameObject().children()) Collect(*child);
    for (PerkData& data : PerksData) {
        // The perk gets a pointer into the vector, so growing PerksData later would leave it
        // dangling.
        if (Perk* perk = GetPerkWithType(data.Type)) perk->SetData(&data);
    }
}

// Walks depth first, an object's own components before its children; with two perks of one type,
// GetPerkWithType returns the one met first.
void PerkManager::Collect(const engine::GameObject& object) {
    for (const auto& component : object.components()) {
        if (auto* perk = dynamic_cast<Perk*>(component.get())) mPerks.push_back(perk);
    }
    for (const engine::GameObject* child : object.children()) Collect(*child);
}

Perk* PerkManager::GetPerkWithType(PerksType type) const {
    for (Perk* perk : mPerks) {
        if (perk->Type() == type) return perk;
    }
    Log::Error(std::string("no ") + PerksTypeName(type) + " perk under the PerkManager");
    return nullptr;
}

// Looks at charges only; whether a perk could be used right now is not asked.
bool PerkManager::IsAnyPerkAvailable() const {
    for (const Perk* perk : mPerks) {
        if (perk->ChargeCount() > 0) return true;
    }
    return false;
}

void PerkManager::ChargeAPerk(PerksType type, int amount) {
    for (PerkData& data : PerksData) {
        if (data.Type != type) continue;
        data.Charge(amount);
        // The charge stays in the settings even when no such perk is in the scene; only the event
        // is left out.
        if (Perk* perk = GetPerkWithType(type)) OnPerkCharged.Invoke(perk);
        return;
    }
    Log::Error(std::string("no settings for the ") + PerksTypeName(type) + " perk; charge of " +
               std::to_string(amount) + " dropped");
}

// The event is chosen from the perk's current state, so the state must be set before this call.
void PerkManager::PerkActiveChange(Perk* perk) {
    if (perk->State() == PerkState::Activated) {
        OnPerkActived.Invoke(perk);
    } else {
        OnPerkDeActived.Invoke(perk);
    }
}

bool PerkManager::Load() {
    for (PerkData& data : PerksData) {
        // The store brings a count into 0..StoredValueRules::kMaxPerkCharge:
        // a negative stock would make every use cost coins despite rewards
        // granted since.
        data.ChangChargeCount(DataStore::Load(PerksTypeName(data.Type), 0));
    }
    return true;
}

void PerkManager::Save() {
    for (const PerkData& data : PerksData) DataStore::Save(PerksTypeName(data.Type), data.ChargeCount());
}
