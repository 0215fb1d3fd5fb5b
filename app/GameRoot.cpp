#include "app/GameRoot.hpp"

#include "AppInfo.hpp"
#include "app/GamePaths.hpp"
#include "app/GameScreens.hpp"

#include "core/BlockSignData.hpp"
#include "core/DeckData.hpp"
#include "core/DeckManager.hpp"
#include "core/GameManager.hpp"
#include "core/GamePlayManager.hpp"
#include "core/GameRules.hpp"
#include "core/LevelCatalogue.hpp"
#include "core/LevelManager.hpp"
#include "core/PerkDataFile.hpp"
#include "core/PerkHint.hpp"
#include "core/PerkManager.hpp"
#include "core/PerkShuffle.hpp"
#include "core/PerkUndo.hpp"
#include "core/TutorialSaveManager.hpp"
#include "engine/Input.hpp"
#include "engine/Log.hpp"
#include "persistence/DataStore.hpp"
#include "persistence/Player.hpp"
#include "persistence/Setting.hpp"
#include "presentation/MusicManager.hpp"
#include "presentation/ResolutionManager.hpp"
#include "presentation/SoundManager.hpp"
#include "progression/AchivmentManager.hpp"
#include "progression/CustomizeManager.hpp"
#include "progression/DailyChalengeManager.hpp"
#include "progression/DailyRewardManager.hpp"
#include "progression/DailyWheelManager.hpp"
#include "progression/ProgressGiftManager.hpp"
#include "progression/QuestManager.hpp"
#include "ui/ScreenLoader.hpp"
#include "ui/Strings.hpp"

GameRoot::GameRoot(engine::IClockSource& clock, engine::IWallClock& wallClock)
    : mWorld(std::make_unique<engine::World>(clock, wallClock)) {}

GameRoot::~GameRoot() = default;

std::filesystem::path GameRoot::DefaultContentDirectory() { return GamePaths::Current().content; }

bool GameRoot::LoadContent(const std::filesystem::path& contentDir) {
    LevelCatalogue::Rules rules;
    rules.ColoumNumber = GameRules::kColoumNumber;
    rules.FaceCount = GameRules::kTileFacesPerSet;
    rules.MaxLevels = GameRules::kMaxLevel;
    auto result = LevelCatalogue::LoadFile(contentDir / "levels" / "main.json", rules);
    if (!result.ok()) {
        mContentError = result.error;
        mLevels.clear();
        engine::Log::Error("level catalogue refused: " + result.error);
        return false;
    }
    // Every on-screen text comes from the table: a game without it would show keys.
    std::string stringsError;
    if (!Strings::LoadFile(contentDir / "strings" / "fa.json", &stringsError)) {
        mContentError = stringsError;
        mLevels.clear();
        return false;
    }
    // Screens are checked as they are first built; a refused one is replaced by a stand-in.
    ScreenLibrary::Install(ScreenLibrary::FromDirectory(contentDir / "screens"));
    mContentError.clear();
    mContentDir = contentDir;
    mLevels = std::move(result.levels);
    // Perk settings are tuning, not layout: a bad file falls back to the built-in numbers.
    mPerkData = PerkDataFile::Load(contentDir / "perks.json", GameRules::kMaxLevel);
    // So are the looks on offer: a bad file leaves the free ones and every purchase stored.
    mCustomise = CustomizeManager::LoadFile(contentDir / "customise.json", kTileFaceSets, GameRules::kMaxLevel);
    engine::Log::Info("level catalogue: " + std::to_string(mLevels.size()) + " levels");
    return true;
}

void GameRoot::Boot() {
    // Registered in the order of Scenes: Login 0, Game 1.
    int login = mWorld->RegisterScene({kLoginScene, {}, [this](engine::World& w) { BuildLogin(w); }});
    mWorld->RegisterScene({kGameScene, {}, [](engine::World& w) { BuildGameScreens(w); }});
    mWorld->LoadScene(login);
}

std::span<const GameRoot::ManagerRow> GameRoot::Managers() {
    // The start order the game needs: the store first (its load pass runs
    // before anything reads saved state); the sound and music players before
    // the settings, which start the music; the level catalogue before
    // GameManager, whose first frame raises the game-start event the
    // catalogue answers by making the unlocked level current.
    static constexpr ManagerRow kRows[] = {
        {"DataStore", false,
         [](GameRoot& root, engine::GameObject& object) {
             root.mDataStore = &object.AddComponentWith<DataStore>([&](DataStore& store) {
                 store.SaveAfterTime = kSaveAfterTime;
                 for (auto* client : root.mDataClients) store.Nodes.push_back(DataClientInfo(client));
             });
         }},
        {"Player", true, [](GameRoot&, engine::GameObject& object) { object.AddComponent<Player>(); }},
        {"SoundManager", false,
         [](GameRoot&, engine::GameObject& object) {
             object.AddComponentWith<SoundManager>([](SoundManager& s) { s.UseDefaultClipNames(); });
         }},
        {"MusicManager", false,
         [](GameRoot&, engine::GameObject& object) {
             object.AddComponentWith<MusicManager>(
                 [](MusicManager& m) { m.MenuMusic = engine::AudioClip("music/MenuMusic"); });
         }},
        {"Setting", false,
         [](GameRoot& root, engine::GameObject& object) {
             object.AddComponentWith<Setting>([&](Setting& s) {
                 s.SFXMixer = &root.mSfxMixer;
                 s.MusicMixer = &root.mMusicMixer;
             });
         }},
        // Reads the stored graphics level as it wakes; the preference store is installed by then.
        {"ResolutionManager", false,
         [](GameRoot&, engine::GameObject& object) { object.AddComponent<ResolutionManager>(); }},
        {"LevelManager", true,
         [](GameRoot& root, engine::GameObject& object) {
             object.AddComponentWith<LevelManager>([&](LevelManager& levels) { levels.CrossLevels = root.mLevels; });
         }},
        {"DeckManager", false,
         [](GameRoot&, engine::GameObject& object) {
             object.AddComponentWith<DeckData>([](DeckData& deck) {
                 deck.BaseDeckSlotNumber = GameRules::kBaseDeckSlotNumber;
                 deck.LastDeckCost = GameRules::kLastDeckCost;
             });
             object.AddComponent<DeckManager>();
         }},
        {"PerkManager", true,
         [](GameRoot& root, engine::GameObject& object) {
             object.AddComponentWith<PerkManager>([&](PerkManager& perks) {
                 perks.PerksData = root.mPerkData.empty() ? PerkDataFile::Defaults() : root.mPerkData;
             });
             engine::World& world = object.world();
             world.CreateObject("Hint", &object).AddComponent<PerkHint>();
             world.CreateObject("Shuffle", &object).AddComponent<PerkShuffle>();
             world.CreateObject("Undo", &object).AddComponent<PerkUndo>();
         }},
        {"TutorialSaveManager", true,
         [](GameRoot&, engine::GameObject& object) { object.AddComponent<TutorialSaveManager>(); }},
        // Quests and achievements count from the game-start event on, so they start before GameManager.
        // A catalogue that cannot be read leaves the game without them, never without a start.
        {"QuestManager", true,
         [](GameRoot& root, engine::GameObject& object) {
             object.AddComponentWith<QuestManager>([&](QuestManager& quests) {
                 quests.AvailableQuests = QuestManager::LoadFile(root.mContentDir / "quests.json");
             });
         }},
        {"AchivmentManager", true,
         [](GameRoot& root, engine::GameObject& object) {
             object.AddComponentWith<AchivmentManager>([&](AchivmentManager& achivments) {
                 achivments.Achivments = AchivmentManager::LoadFile(root.mContentDir / "achievements.json");
             });
         }},
        {"GameManager", false,
         [](GameRoot&, engine::GameObject& object) {
             object.AddComponentWith<GameManager>([](GameManager& game) {
                 game.StandardBannerStartLevel = GameRules::kStandardBannerStartLevel;
                 game.InterstialVideoStartLevel = GameRules::kInterstialVideoStartLevel;
                 game.ColoumNumber = GameRules::kColoumNumber;
                 game.BackKeyDown = [] { return engine::Input::GetKeyDown(engine::KeyCode::Escape); };
             });
         }},
        {"GamePlayManager", false,
         [](GameRoot&, engine::GameObject& object) { object.AddComponent<GamePlayManager>(); }},
        {"BlockSignData", false,
         [](GameRoot&, engine::GameObject& object) {
             object.AddComponentWith<BlockSignData>([](BlockSignData& signs) {
                 signs.SignsPack = BlockSignData::MakeFaceSets(
                     {std::begin(kTileFaceSets), std::end(kTileFaceSets)}, GameRules::kTileFacesPerSet);
             });
         }},
        // A chest file that cannot be read leaves the game without chests, never without a start.
        {"ProgressGiftManager", true,
         [](GameRoot& root, engine::GameObject& object) {
             object.AddComponentWith<ProgressGiftManager>([&](ProgressGiftManager& gifts) {
                 gifts.UseDefaultPictures();
                 gifts.GiftsOfStage = ProgressGiftManager::LoadFile(root.mContentDir / "progress_gifts.json");
             });
         }},
        // A refused daily file leaves the challenge without levels (closed), never the game without a start.
        {"DailyChalengeManager", true,
         [](GameRoot& root, engine::GameObject& object) {
             object.AddComponentWith<DailyChalengeManager>([&](DailyChalengeManager& daily) {
                 auto parsed = DailyChalengeManager::LoadFile(root.mContentDir / "levels" / "daily.json", {});
                 if (!parsed.ok()) engine::Log::Error("daily challenge refused: " + parsed.error);
                 daily.Challenges = std::move(parsed.months);
             });
         }},
        {"DailyRewardManager", true,
         [](GameRoot& root, engine::GameObject& object) {
             object.AddComponentWith<DailyRewardManager>([&](DailyRewardManager& gifts) {
                 gifts.DailyRewards = DailyRewardManager::LoadFile(root.mContentDir / "daily_rewards.json");
             });
         }},
        // A refused weight table keeps the wheel closed.
        {"DailyWheelManager", true,
         [](GameRoot& root, engine::GameObject& object) {
             object.AddComponentWith<DailyWheelManager>([&](DailyWheelManager& wheel) {
                 wheel.DailyGifts = DailyWheelManager::LoadFile(root.mContentDir / "wheel.json");
             });
         }},
        {"CustomizeManager", true,
         [](GameRoot& root, engine::GameObject& object) {
             object.AddComponentWith<CustomizeManager>(
                 [&](CustomizeManager& customise) { customise.SetItems(root.mCustomise); });
         }},
    };
    return kRows;
}

void GameRoot::BuildLogin(engine::World& world) {
    // Game-wide managers: they survive the change to the play scene.
    const auto rows = Managers();
    std::vector<engine::GameObject*> objects;
    objects.reserve(rows.size());
    mDataClients.clear();
    for (const ManagerRow& row : rows) {
        auto& object = world.CreateObject(row.name);
        world.DontDestroyOnLoad(object);
        objects.push_back(&object);
        if (row.dataClient) mDataClients.push_back(&object);
    }
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i].add(*this, *objects[i]);

    BuildLoginScreens(world, doranik::app_info::kVersion);
}
