/*
 * Holds the finished flags of the lessons in memory and stores them through DataStore under the
 * lessons' names. Load fills the flags, and ChangeTutorialState alters one and writes them all
 * out.
 */
#include "core/TutorialSaveManager.hpp"

#include <string>

#include "engine/Log.hpp"
#include "engine/PreferenceStore.hpp"
#include "persistence/DataStore.hpp"

// Points into the vector, so a write through it changes the stored flag; null for a lesson without
// an entry.
bool* TutorialSaveManager::Entry(Tutorials tutorial) {
    for (auto& [type, finished] : mTutoriaData) {
        if (type == tutorial) return &finished;
    }
    return nullptr;
}

void TutorialSaveManager::ChangeTutorialState(Tutorials tutorial, bool isFinished) {
    bool* flag = Entry(tutorial);
    if (!flag) {
        engine::Log::Error(std::string("no such lesson: ") + std::to_string(static_cast<int>(tutorial)));
        return;
    }
    *flag = isFinished;
    Save();
    // Save above hands the flags to DataStore; this step asks for the write to disk.
    if (engine::PlayerPrefs::IsInstalled() && !engine::PlayerPrefs::Save()) {
        engine::Log::Error("lesson flags could not be written to disk; they stay pending");
    }
}

bool TutorialSaveManager::GetTutorialData(Tutorials tutorial) const {
    for (const auto& [type, finished] : mTutoriaData) {
        if (type == tutorial) return finished;
    }
    // A lesson without an entry counts as not finished.
    return false;
}

bool TutorialSaveManager::Load() {
    for (int i = 0; i < kTutorialCount; ++i) {
        // The cast relies on the enum values running from 0 to kTutorialCount - 1 without gaps.
        const auto tutorial = static_cast<Tutorials>(i);
        if (bool* flag = Entry(tutorial)) *flag = DataStore::Load(TutorialsName(tutorial), false);
    }
    return true;
}

void TutorialSaveManager::Save() {
    for (const auto& [type, finished] : mTutoriaData) DataStore::Save(TutorialsName(type), finished);
}
