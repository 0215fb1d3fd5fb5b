/*
 * Turns a one-based level number into a catalogue entry and selects it on the GameManager. The
 * game-started event and both unlock methods end in LoadLevel, with the number read back from the
 * Player, which holds the progress. Star totals go through AvailableLevels, so empty slots and
 * levels past the progression's limit add nothing. Load and Save move star counts between the
 * levels and the DataStore under keys built from the list position, so reordering CrossLevels
 * gives saved stars to other levels.
 */
#include "core/LevelManager.hpp"

#include <algorithm>
#include <string>

#include "core/GameManager.hpp"
#include "core/GameRules.hpp"
#include "engine/Log.hpp"
#include "persistence/DataStore.hpp"
#include "persistence/Player.hpp"

using engine::Log;

namespace {

int MaxLevel() {
    const Player* player = Player::Instance();
    return player ? player->MaxLevel() : GameRules::kMaxLevel;
}

int UnlockedLevel() {
    const Player* player = Player::Instance();
    return player ? player->UnlockedLevel() : 1;
}

}  // namespace

void LevelManager::Start() {
    for (std::size_t i = 0; i < CrossLevels.size(); ++i) {
        // An empty slot still uses up its number, so the levels after it keep theirs.
        if (CrossLevels[i]) CrossLevels[i]->SetLevelNumber(static_cast<int>(i) + 1);
    }
    // The unlocked level is read when the event fires, not here, so progress that changes after
    // Start still counts.
    mGameStarted = GameManager::OnGameStarted.Subscribe([this] { LoadLevel(UnlockedLevel()); });
}

int LevelManager::PlayableCount() const {
    return std::min(static_cast<int>(CrossLevels.size()), MaxLevel());
}

std::vector<NormalLevel*> LevelManager::AvailableLevels() const {
    std::vector<NormalLevel*> levels;
    int count = PlayableCount();
    // The limit is a signed number from the Player; a negative one would become a huge size in
    // reserve, hence the floor of 0.
    levels.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
        if (CrossLevels[static_cast<std::size_t>(i)]) levels.push_back(CrossLevels[static_cast<std::size_t>(i)].get());
    }
    return levels;
}

int LevelManager::AvailableStars() const { return 3 * static_cast<int>(AvailableLevels().size()); }

int LevelManager::ClaimedStars() const {
    int stars = 0;
    for (const NormalLevel* level : AvailableLevels()) stars += level->StarNumber();
    return stars;
}

// An empty slot within the range also gives null, but without a log line, so callers must test the
// pointer.
NormalLevel* LevelManager::GetLevel(int level) const {
    if (level < 1 || level > static_cast<int>(CrossLevels.size())) {
        Log::Error("level " + std::to_string(level) + " is not in the catalogue of " +
                   std::to_string(CrossLevels.size()) + " levels");
        return nullptr;
    }
    return CrossLevels[static_cast<std::size_t>(level - 1)].get();
}

void LevelManager::LoadLevel(int number) {
    // With a limit of 100 and 40 levels in the catalogue, a request for 250 becomes 100 here and
    // 40 below; a request for 0 becomes 1.
    int wanted = std::clamp(number, 1, MaxLevel());
    int available = PlayableCount();
    if (available < 1) {
        Log::Error("no level can be loaded: the level catalogue is empty");
        return;
    }
    // The catalogue may hold fewer levels than the progression allows (while
    // content is being authored); the last one stands in for the rest.
    if (wanted > available) {
        Log::Warning("level " + std::to_string(wanted) + " is past the " + std::to_string(available) +
                     " levels of the catalogue; loading level " + std::to_string(available));
        wanted = available;
    }
    NormalLevel* level = GetLevel(wanted);
    if (!level) return;
    if (auto* game = GameManager::Instance()) {
        game->SetSelectedLevel(level);
    } else {
        Log::Debug("selecting level " + std::to_string(wanted) + " skipped: no GameManager in the world");
    }
}

void LevelManager::UnlockLevelChange(int number) {
    int level = std::clamp(number, 1, MaxLevel());
    if (auto* player = Player::Instance()) {
        player->ChangeUnlockLevel(level);
    } else {
        Log::Debug("unlocking level " + std::to_string(level) + " skipped: no Player in the world");
    }
    // Asks the Player again instead of using level, so what gets loaded is what the Player now
    // reports; without a Player this is level 1.
    LoadLevel(UnlockedLevel());
}

void LevelManager::UnlockNextLevel() { UnlockLevelChange(UnlockedLevel() + 1); }

bool LevelManager::Load() {
    for (std::size_t i = 0; i < CrossLevels.size(); ++i) {
        if (!CrossLevels[i]) continue;
        // Keys count from 0 while level numbers count from 1: level 1 is stored under
        // StarOfLevel0.
        std::string index = std::to_string(i);
        CrossLevels[i]->SetStarCount(DataStore::Load("StarOfLevel" + index, 0));
        CrossLevels[i]->SetStarClaimed(DataStore::Load("ClaimedStarOfLevel" + index, 0));
    }
    return true;
}

void LevelManager::Save() {
    // Only levels with progress own keys: a level never played reads its
    // default from an absent key, and a catalogue of any length costs the
    // store nothing until its levels are played.
    for (std::size_t i = 0; i < CrossLevels.size(); ++i) {
        if (!CrossLevels[i]) continue;
        std::string index = std::to_string(i);
        // The default here must equal the one Load passes, or an absent key would read back as a
        // different count.
        DataStore::SaveUnlessDefault("StarOfLevel" + index, CrossLevels[i]->StarNumber(), 0);
        DataStore::SaveUnlessDefault("ClaimedStarOfLevel" + index, CrossLevels[i]->ClaimedStarNumber(), 0);
    }
}
