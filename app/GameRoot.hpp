#pragma once
#include <memory>

#include "engine/Audio.hpp"
#include "engine/World.hpp"

class DataStore;
class Player;
class Setting;

// The composition root: creates the world's scenes and game-wide managers in
// a fixed order. The order matters: the saved-data store must start (and run
// its load pass) before any component that reads loaded state.
class GameRoot {
public:
    static constexpr const char* kLoginScene = "Login";
    static constexpr float kSaveAfterTime = 20.0f;

    GameRoot(engine::IClockSource& clock, engine::IWallClock& wallClock);
    ~GameRoot();

    engine::World& world() { return *mWorld; }
    // Registers the scenes and opens the start-up scene.
    void Boot();

    DataStore* dataStore() const { return mDataStore; }

private:
    void BuildLogin(engine::World& world);

    engine::AudioMixer mSfxMixer{"SFX", engine::AudioChannel::Effects};
    engine::AudioMixer mMusicMixer{"Music", engine::AudioChannel::Music};
    std::unique_ptr<engine::World> mWorld;
    DataStore* mDataStore = nullptr;
};
