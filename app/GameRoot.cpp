#include "app/GameRoot.hpp"

#include "persistence/DataStore.hpp"
#include "persistence/Player.hpp"
#include "persistence/Setting.hpp"
#include "presentation/MusicManager.hpp"
#include "presentation/ResolutionManager.hpp"
#include "presentation/SoundManager.hpp"

GameRoot::GameRoot(engine::IClockSource& clock, engine::IWallClock& wallClock)
    : mWorld(std::make_unique<engine::World>(clock, wallClock)) {}

GameRoot::~GameRoot() = default;

void GameRoot::Boot() {
    int login = mWorld->RegisterScene({kLoginScene, {}, [this](engine::World& w) { BuildLogin(w); }});
    mWorld->LoadScene(login);
}

void GameRoot::BuildLogin(engine::World& world) {
    // Game-wide managers: they survive the change to the play scene. Objects
    // first, so the store can list its clients; behaviours start in the order
    // they were added, so the store's component comes first and its load pass
    // runs before anything that reads loaded state.
    auto& storeObject = world.CreateObject("DataStore");
    auto& playerObject = world.CreateObject("Player");
    auto& settingObject = world.CreateObject("Setting");
    auto& resolutionObject = world.CreateObject("ResolutionManager");
    auto& soundObject = world.CreateObject("SoundManager");
    auto& musicObject = world.CreateObject("MusicManager");
    for (auto* object : {&storeObject, &playerObject, &settingObject, &resolutionObject, &soundObject, &musicObject}) {
        world.DontDestroyOnLoad(*object);
    }

    mDataStore = &storeObject.AddComponentWith<DataStore>([&](DataStore& store) {
        store.SaveAfterTime = kSaveAfterTime;
        store.Nodes = {DataClientInfo(&playerObject)};
    });
    playerObject.AddComponent<Player>();
    // The players exist before the settings start, which start the music.
    soundObject.AddComponentWith<SoundManager>([](SoundManager& s) { s.UseDefaultClipNames(); });
    musicObject.AddComponentWith<MusicManager>(
        [](MusicManager& m) { m.MenuMusic = engine::AudioClip("music/MenuMusic"); });
    settingObject.AddComponentWith<Setting>([this](Setting& s) {
        s.SFXMixer = &mSfxMixer;
        s.MusicMixer = &mMusicMixer;
    });
    // Reads the stored graphics level as it wakes; the preference store is installed by then.
    resolutionObject.AddComponent<ResolutionManager>();
}
