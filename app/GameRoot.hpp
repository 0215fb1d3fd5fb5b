#pragma once
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/Audio.hpp"
#include "core/PerkData.hpp"
#include "progression/CustomizeManager.hpp"
#include "engine/World.hpp"

class DataStore;
class NormalLevel;
class Player;
class Setting;

// The composition root: creates the world's scenes and game-wide managers in
// a fixed order. The order matters: the saved-data store must start (and run
// its load pass) before any component that reads loaded state.
class GameRoot {
public:
    static constexpr const char* kLoginScene = "Login";
    static constexpr const char* kGameScene = "Game";
    static constexpr float kSaveAfterTime = 20.0f;
    // The generated tile-face sets (faces/<set>/NN), each of GameRules::kTileFacesPerSet faces.
    static constexpr const char* kTileFaceSets[] = {"fruits", "animals", "sweets", "objects", "shapes"};

    static std::filesystem::path DefaultContentDirectory();

    // One game-wide manager of the Login scene. Its place in Managers() is its
    // place in the start order: behaviours start in the order they are added,
    // and every row is added after the objects of all rows exist (so the store
    // can list its clients).
    struct ManagerRow {
        const char* name;  // the object's name
        bool dataClient;   // listed in DataStore::Nodes: loaded at the store's first frame, saved with it
        void (*add)(GameRoot& root, engine::GameObject& object);
    };
    static std::span<const ManagerRow> Managers();

    GameRoot(engine::IClockSource& clock, engine::IWallClock& wallClock);
    ~GameRoot();

    engine::World& world() { return *mWorld; }
    // Reads and validates the authored content. False, with contentError()
    // naming the level and the rule when a layout is refused, or the fault of
    // the string table; the game must not start then.
    bool LoadContent(const std::filesystem::path& contentDir);
    const std::string& contentError() const { return mContentError; }
    std::size_t levelCount() const { return mLevels.size(); }

    // Registers the scenes and opens the start-up scene.
    void Boot();

    DataStore* dataStore() const { return mDataStore; }

private:
    void BuildLogin(engine::World& world);

    engine::AudioMixer mSfxMixer{"SFX", engine::AudioChannel::Effects};
    engine::AudioMixer mMusicMixer{"Music", engine::AudioChannel::Music};
    std::unique_ptr<engine::World> mWorld;
    DataStore* mDataStore = nullptr;
    // The objects of the rows marked dataClient, in table order (filled before any row is added).
    std::vector<engine::GameObject*> mDataClients;
    std::vector<std::shared_ptr<NormalLevel>> mLevels;
    // Empty until LoadContent read the perk settings: the built-in ones are used then.
    std::vector<PerkData> mPerkData;
    // The boards and tile faces on offer; the built-in free ones until LoadContent read the file.
    CustomizeManager::Parsed mCustomise = CustomizeManager::Defaults(kTileFaceSets);
    std::filesystem::path mContentDir = DefaultContentDirectory();
    std::string mContentError;
};
