/*
 * Keeps the preference store of the whole process in one static slot: Install fills it, Uninstall
 * empties it and hands the store back, and Store lends it by reference.
 */
#include "engine/Log.hpp"
#include "engine/MemoryPreferenceStore.hpp"
#include "engine/PreferenceStore.hpp"

namespace engine {
namespace {

std::unique_ptr<IPreferenceStore>& Installed() {
    static std::unique_ptr<IPreferenceStore> store;
    return store;
}

}  // namespace

// Destroys the store held before, so no reference from Store() may be kept across this call.
void PlayerPrefs::Install(std::unique_ptr<IPreferenceStore> store) { Installed() = std::move(store); }

std::unique_ptr<IPreferenceStore> PlayerPrefs::Uninstall() { return std::move(Installed()); }

bool PlayerPrefs::Save() { return sHeld > 0 || Store().Save(); }

bool PlayerPrefs::IsInstalled() { return Installed() != nullptr; }

IPreferenceStore& PlayerPrefs::Store() {
    auto& store = Installed();
    if (!store) {
        // The fallback then stays in the slot, so this is logged once rather than at each access.
        Log::Error("preferences: no store installed; values of this run will not be kept");
        store = std::make_unique<MemoryPreferenceStore>();
    }
    return *store;
}

}  // namespace engine
