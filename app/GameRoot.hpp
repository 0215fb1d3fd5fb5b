#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/Audio.hpp"
#include "core/PerkData.hpp"
#include "progression/CustomizeManager.hpp"
#include "engine/World.hpp"
#include "platform/sim/FaultPlan.hpp"
#include "platform/sim/SimMarket.hpp"
#include "store/Markets.hpp"
#include "store/ShopCatalogue.hpp"
#include "ui/MakerPages.hpp"

namespace sim {
class SimTapsellPlus;
class SimAdivery;
}  // namespace sim

class DataStore;
class SimAdScreen;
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

    // The markets' billing services of the desktop game (platform/sim).
    struct MarketSettings {
        // Where each market keeps its books (market-bazaar.db, market-myket.db); empty: in memory.
        std::filesystem::path booksDirectory;
        // The build's market unless given (--market).
        std::optional<Markets> market;
        sim::FaultPlan faults;
        double answerDelay = 0.3;
        // With no one to tap the sheet (tests, runs without a screen) it answers by itself.
        sim::SimMarket::AutoAnswer autoAnswer = sim::SimMarket::AutoAnswer::None;
        bool drawSheet = true;
    };

    GameRoot(engine::IClockSource& clock, engine::IWallClock& wallClock);
    ~GameRoot();

    engine::World& world() { return *mWorld; }
    // Reads and validates the authored content. False, with contentError()
    // naming the level and the rule when a layout is refused, or the fault of
    // the string table; the game must not start then.
    bool LoadContent(const std::filesystem::path& contentDir);
    const std::string& contentError() const { return mContentError; }
    std::size_t levelCount() const { return mLevels.size(); }

    // How ads are served this run; set before Boot.
    struct AdsOptions {
        std::filesystem::path dataDir;  // empty: the simulated networks keep no ledger
        std::string simSettings;        // key=value pairs over the data directory's file
        std::string serverUrl;          // empty: file:// of content/server/
        bool editor = false;            // a development run: the stand-in adapter serves
    };
    void SetAds(AdsOptions options) { mAds = std::move(options); }
    // The simulated networks this root installed (created by Boot).
    sim::SimTapsellPlus* tapsellPlus() const { return mTapsellPlus.get(); }
    sim::SimAdivery* adivery() const { return mAdivery.get(); }
    SimAdScreen* adScreen() const { return mAdScreen.get(); }
    std::string ServerUrl() const;
    // Before Boot.
    void SetMarketSettings(MarketSettings settings) { mMarketSettings = std::move(settings); }
    const ShopCatalogue& shopCatalogue() const { return mShop; }

    // Registers the scenes and opens the start-up scene.
    void Boot();

    DataStore* dataStore() const { return mDataStore; }

private:
    void BuildLogin(engine::World& world);
    void AddSimulatedMarkets(engine::GameObject& object);

    engine::AudioMixer mSfxMixer{"SFX", engine::AudioChannel::Effects};
    AdsOptions mAds;
    // Declared before the world: answers the world still holds point at them.
    std::unique_ptr<SimAdScreen> mAdScreen;
    std::shared_ptr<sim::SimTapsellPlus> mTapsellPlus;
    std::shared_ptr<sim::SimAdivery> mAdivery;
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
    MakerPages mMakerPages;
    std::filesystem::path mContentDir = DefaultContentDirectory();
    ShopCatalogue mShop;
    MarketSettings mMarketSettings;
    std::string mContentError;
};
