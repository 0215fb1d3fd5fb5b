#include "app/GameRoot.hpp"

#include "AppInfo.hpp"
#include "app/GameScreens.hpp"

#include "core/BlockSignData.hpp"
#include "core/DeckData.hpp"
#include "core/DeckManager.hpp"
#include "core/GameManager.hpp"
#include "core/GamePlayManager.hpp"
#include "core/LevelCatalogue.hpp"
#include "core/LevelManager.hpp"
#include "core/PerkDataFile.hpp"
#include "core/PerkHint.hpp"
#include "core/PerkManager.hpp"
#include "core/PerkShuffle.hpp"
#include "core/PerkUndo.hpp"
#include "core/TutorialSaveManager.hpp"
#include "engine/Log.hpp"
#include "persistence/DataStore.hpp"
#include "persistence/Player.hpp"
#include "persistence/Setting.hpp"
#include "presentation/MusicManager.hpp"
#include "presentation/ResolutionManager.hpp"
#include "presentation/SoundManager.hpp"
#include "progression/AchivmentManager.hpp"
#include "progression/ProgressGiftManager.hpp"
#include "progression/QuestManager.hpp"
#include "ui/Strings.hpp"

GameRoot::GameRoot(engine::IClockSource& clock, engine::IWallClock& wallClock)
    : mWorld(std::make_unique<engine::World>(clock, wallClock)) {}

GameRoot::~GameRoot() = default;

std::filesystem::path GameRoot::DefaultContentDirectory() { return DORANIK_CONTENT_DIR; }

bool GameRoot::LoadContent(const std::filesystem::path& contentDir) {
    LevelCatalogue::Rules rules;
    rules.ColoumNumber = kColoumNumber;
    rules.FaceCount = kTileFaceCount;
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
    mContentError.clear();
    mContentDir = contentDir;
    mLevels = std::move(result.levels);
    // Perk settings are tuning, not layout: a bad file falls back to the built-in numbers.
    mPerkData = PerkDataFile::Load(contentDir / "perks.json", Player::kMaxLevel);
    engine::Log::Info("level catalogue: " + std::to_string(mLevels.size()) + " levels");
    return true;
}

void GameRoot::Boot() {
    // Registered in the order of Scenes: Login 0, Game 1.
    int login = mWorld->RegisterScene({kLoginScene, {}, [this](engine::World& w) { BuildLogin(w); }});
    mWorld->RegisterScene({kGameScene, {}, [](engine::World& w) { BuildGameScreens(w); }});
    mWorld->LoadScene(login);
}

void GameRoot::BuildLogin(engine::World& world) {
    // Game-wide managers: they survive the change to the play scene. Objects
    // first, so the store can list its clients; behaviours start in the order
    // they were added, so the store's component comes first and its load pass
    // runs before anything that reads loaded state. The level catalogue starts
    // before GameManager, whose first frame raises the game-start event the
    // catalogue answers by making the unlocked level current.
    auto& storeObject = world.CreateObject("DataStore");
    auto& playerObject = world.CreateObject("Player");
    auto& settingObject = world.CreateObject("Setting");
    auto& resolutionObject = world.CreateObject("ResolutionManager");
    auto& soundObject = world.CreateObject("SoundManager");
    auto& musicObject = world.CreateObject("MusicManager");
    auto& levelObject = world.CreateObject("LevelManager");
    auto& deckObject = world.CreateObject("DeckManager");
    auto& perkObject = world.CreateObject("PerkManager");
    auto& tutorialObject = world.CreateObject("TutorialSaveManager");
    // Quests and achievements count from the game-start event on, so they start before GameManager.
    auto& questObject = world.CreateObject("QuestManager");
    auto& achivmentObject = world.CreateObject("AchivmentManager");
    auto& gameObject = world.CreateObject("GameManager");
    auto& playObject = world.CreateObject("GamePlayManager");
    auto& signObject = world.CreateObject("BlockSignData");
    auto& giftObject = world.CreateObject("ProgressGiftManager");
    for (auto* object : {&storeObject, &playerObject, &settingObject, &resolutionObject, &soundObject, &musicObject,
                         &levelObject, &deckObject, &perkObject, &tutorialObject, &questObject, &achivmentObject,
                         &gameObject, &playObject,
                         &signObject, &giftObject}) {
        world.DontDestroyOnLoad(*object);
    }

    mDataStore = &storeObject.AddComponentWith<DataStore>([&](DataStore& store) {
        store.SaveAfterTime = kSaveAfterTime;
        store.Nodes = {DataClientInfo(&playerObject), DataClientInfo(&levelObject), DataClientInfo(&perkObject),
                       DataClientInfo(&giftObject), DataClientInfo(&tutorialObject), DataClientInfo(&questObject),
                       DataClientInfo(&achivmentObject)};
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
    levelObject.AddComponentWith<LevelManager>([this](LevelManager& levels) { levels.CrossLevels = mLevels; });
    deckObject.AddComponentWith<DeckData>([](DeckData& deck) {
        deck.BaseDeckSlotNumber = DeckData::kBaseDeckSlotNumber;
        deck.LastDeckCost = DeckData::kLastDeckCost;
    });
    deckObject.AddComponent<DeckManager>();
    perkObject.AddComponentWith<PerkManager>([this](PerkManager& perks) {
        perks.PerksData = mPerkData.empty() ? PerkDataFile::Defaults() : mPerkData;
    });
    world.CreateObject("Hint", &perkObject).AddComponent<PerkHint>();
    world.CreateObject("Shuffle", &perkObject).AddComponent<PerkShuffle>();
    world.CreateObject("Undo", &perkObject).AddComponent<PerkUndo>();
    tutorialObject.AddComponent<TutorialSaveManager>();
    // A catalogue that cannot be read leaves the game without quests or achievements, never without a start.
    questObject.AddComponentWith<QuestManager>(
        [this](QuestManager& quests) { quests.AvailableQuests = QuestManager::LoadFile(mContentDir / "quests.json"); });
    achivmentObject.AddComponentWith<AchivmentManager>([this](AchivmentManager& achivments) {
        achivments.Achivments = AchivmentManager::LoadFile(mContentDir / "achievements.json");
    });
    gameObject.AddComponentWith<GameManager>([](GameManager& game) {
        game.StandardBannerStartLevel = 20;
        game.InterstialVideoStartLevel = 30;
        game.ColoumNumber = kColoumNumber;
    });
    playObject.AddComponent<GamePlayManager>();
    signObject.AddComponentWith<BlockSignData>([](BlockSignData& signs) {
        signs.SignsPack = BlockSignData::MakeFaceSets({std::begin(kTileFaceSets), std::end(kTileFaceSets)},
                                                      kTileFacesPerSet);
    });
    // A chest file that cannot be read leaves the game without chests, never without a start.
    giftObject.AddComponentWith<ProgressGiftManager>([this](ProgressGiftManager& gifts) {
        gifts.UseDefaultPictures();
        gifts.GiftsOfStage = ProgressGiftManager::LoadFile(mContentDir / "progress_gifts.json");
    });

    BuildLoginScreens(world, doranik::app_info::kVersion);
}
