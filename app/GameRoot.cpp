#include "app/GameRoot.hpp"

#include "AppInfo.hpp"
#include "app/GamePaths.hpp"
#include "app/GameScreens.hpp"

#include "ads/AdManager.hpp"
#include "ads/AdManagerExtentions.hpp"
#include "ads/AdiveryControler.hpp"
#include "ads/BrimoxAdsControler.hpp"
#include "ads/DummyControler.hpp"
#include "ads/TapsellPlusControler.hpp"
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
#include "engine/Screen.hpp"
#include "engine/Log.hpp"
#include "engine/UrlOpener.hpp"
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
#include "app/PaymentSheet.hpp"
#include "app/SimAdScreen.hpp"
#include "platform/sdk/Vendors.hpp"
#include "platform/sim/SimAdClients.hpp"
#include "platform/sim/SimAnalytics.hpp"
#include "progression/QuestManager.hpp"
#include "platform/sim/SimBazaarBilling.hpp"
#include "platform/sim/SimMyketBilling.hpp"
#include "platform/sim/SimNotificationCenter.hpp"
#include "progression/QuestManager.hpp"
#include "services/Analytics.hpp"
#include "services/NotificationManager.hpp"
#include "services/RateUsManager.hpp"
#include "services/UpdateManager.hpp"
#include "services/VersionControler.hpp"
#include "store/CafeBazarIAP.hpp"
#include "store/IAPManager.hpp"
#include "store/MarketManager.hpp"
#include "store/MyketIAP.hpp"
#include "store/ShopManager.hpp"
#include "store/SpecialOfferManager.hpp"
#include "ui/ScreenLoader.hpp"
#include "ui/Strings.hpp"

GameRoot::GameRoot(engine::IClockSource& clock, engine::IWallClock& wallClock)
    : mWorld(std::make_unique<engine::World>(clock, wallClock)) {}

GameRoot::~GameRoot() {
    mWorld.reset();
    // The adapters of the next root must not find this root's networks.
    if (mTapsellPlus && sdk::Vendors::TapsellPlus() == mTapsellPlus.get()) sdk::Vendors::Reset();
}

std::string GameRoot::ServerUrl() const {
    if (!mAds.serverUrl.empty()) return mAds.serverUrl;
    return "file://" + std::filesystem::absolute(mContentDir / "server").lexically_normal().string() + "/";
}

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
    // Without its settings the ad networks stay off; house ads still serve.
    std::string adsError;
    if (!AdManagerExtentions::LoadFile(contentDir / "ads.json", &adsError)) {
        engine::Log::Error("ad settings refused, the ad networks stay off: " + adsError);
    }
    // The shop sells what the markets have registered: a catalogue that does not read stops start-up too.
    ShopCatalogue shop;
    if (std::string error = ShopCatalogue::LoadFile(contentDir / "shop.json", &shop); !error.empty()) {
        mContentError = "shop catalogue refused: " + error;
        engine::Log::Error(mContentError);
        mLevels.clear();
        return false;
    }
    mShop = std::move(shop);
    // Screens are checked as they are first built; a refused one is replaced by a stand-in.
    ScreenLibrary::Install(ScreenLibrary::FromDirectory(contentDir / "screens"));
    mContentError.clear();
    mContentDir = contentDir;
    mLevels = std::move(result.levels);
    // Perk settings are tuning, not layout: a bad file falls back to the built-in numbers.
    mPerkData = PerkDataFile::Load(contentDir / "perks.json", GameRules::kMaxLevel);
    // So are the looks on offer: a bad file leaves the free ones and every purchase stored.
    mCustomise = CustomizeManager::LoadFile(contentDir / "customise.json", kTileFaceSets, GameRules::kMaxLevel);
    mMakerPages = MakerPages::LoadFile(contentDir / "maker_pages.json");
    engine::Log::Info("level catalogue: " + std::to_string(mLevels.size()) + " levels");
    return true;
}

void GameRoot::Boot() {
    // Market pages go through the one checked opener like every other address.
    MarketManager::OpenAddress = [](const std::string& address) { return engine::UrlOpener::Open(address); };
    sim::AdSimSettings settings;
    if (!mAds.dataDir.empty()) settings = sim::AdSimSettings::FromFile(mAds.dataDir / sim::AdSimSettings::kFileName);
    std::string why;
    if (!settings.Apply(mAds.simSettings, &why)) engine::Log::Error("simulated ad settings ignored: " + why);
    mTapsellPlus = std::make_shared<sim::SimTapsellPlus>(settings, mAds.dataDir);
    mAdivery = std::make_shared<sim::SimAdivery>(settings, mAds.dataDir);
    mAdScreen = std::make_unique<SimAdScreen>();
    mTapsellPlus->network().SetScreen(mAdScreen.get());
    mAdivery->network().SetScreen(mAdScreen.get());
    sdk::Vendors::InstallAds(mTapsellPlus, mAdivery);
    // The analytics services and the notification centre keep their books in the
    // data directory; without one, calls wait in the store and nothing is scheduled.
    if (!mAds.dataDir.empty()) {
        sdk::Vendors::InstallAnalytics(std::make_shared<sim::SimGameAnalytics>(mAds.dataDir),
                                       std::make_shared<sim::SimAppMetrica>(mAds.dataDir));
        sdk::Vendors::InstallNotifications(
            std::make_shared<sim::SimNotificationCenter>(mAds.dataDir / sim::SimNotificationCenter::kFileName));
    }
    // Registered in the order of Scenes: Login 0, Game 1.
    int login = mWorld->RegisterScene({kLoginScene, {}, [this](engine::World& w) { BuildLogin(w); }});
    mWorld->RegisterScene({kGameScene, {}, [this](engine::World& w) { BuildGameScreens(w, mMakerPages); }});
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
        // The markets' billing services, before the adapters that connect to them.
        {"SimulatedMarkets", false, [](GameRoot& root, engine::GameObject& object) { root.AddSimulatedMarkets(object); }},
        {"MarketManager", false,
         [](GameRoot& root, engine::GameObject& object) {
             object.AddComponentWith<MarketManager>([&](MarketManager& markets) {
                 markets.CurrentMarket = root.mMarketSettings.market.value_or(MarketManager::BuildMarket());
                 markets.PackageId = doranik::app_info::kPackageId;
             });
         }},
        // The adapters live below the purchase manager, which picks the build's market among them.
        {"IAPManager", false,
         [](GameRoot&, engine::GameObject& object) {
             object.AddComponent<IAPManager>();
             engine::World& world = object.world();
             auto* bazaar = world.FindObjectOfType<sim::SimBazaarBilling>(true);
             auto* myket = world.FindObjectOfType<sim::SimMyketBilling>(true);
             world.CreateObject("CafeBazaar", &object).AddComponentWith<CafeBazarIAP>([&](CafeBazarIAP& a) {
                 a.MarketType = Markets::CafeBazaar;
                 a.Client = bazaar;
             });
             world.CreateObject("Myket", &object).AddComponentWith<MyketIAP>([&](MyketIAP& a) {
                 a.MarketType = Markets::Myket;
                 a.Billing = myket;
             });
         }},
        {"ShopManager", true,
         [](GameRoot& root, engine::GameObject& object) {
             object.AddComponentWith<ShopManager>([&](ShopManager& shop) {
                 shop.NoAds = root.mShop.NoAds;
                 shop.TestIap = root.mShop.TestIap;
                 for (const auto& p : root.mShop.Products) shop.InAppPurcheses.push_back(std::make_shared<IAP>(*p));
                 for (const auto& o : root.mShop.Offers) {
                     shop.SpecialOffersIAPs.push_back(std::make_shared<SpeciallOfferIAP>(*o));
                 }
             });
         }},
        // Reads the shop's offers as it loads, so it comes after the shop; it answers the
        // game-start event, so it starts before GameManager.
        {"SpecialOfferManager", true,
         [](GameRoot&, engine::GameObject& object) { object.AddComponent<SpecialOfferManager>(); }},
        // The remote services start before GameManager: its first frame raises the
        // game-start event analytics reports and schedules the reminders the
        // notification centre must not cancel.
        {"VersionControler", false,
         [](GameRoot& root, engine::GameObject& object) {
             object.AddComponentWith<VersionControler>([&](VersionControler& versions) {
                 versions.ServerBaseURL = root.ServerUrl();
                 versions.PackageId = doranik::app_info::kPackageId;
             });
         }},
        // The wheel is built further down; its tickets are read when the reward is chosen.
        {"UpdateManager", false,
         [](GameRoot&, engine::GameObject& object) {
             object.AddComponentWith<UpdateManager>([](UpdateManager& update) {
                 update.WheelTickets = [] {
                     const auto* wheel = DailyWheelManager::Instance();
                     return wheel ? wheel->WheelTickets() : 0;
                 };
             });
         }},
        {"Analytics", false, [](GameRoot&, engine::GameObject& object) { object.AddComponent<Analytics>(); }},
        {"RateUsManager", false, [](GameRoot&, engine::GameObject& object) { object.AddComponent<RateUsManager>(); }},
        {"NotificationManager", false,
         [](GameRoot&, engine::GameObject& object) { object.AddComponent<NotificationManager>(); }},
        {"GameManager", false,
         [](GameRoot&, engine::GameObject& object) {
             object.AddComponentWith<GameManager>([](GameManager& game) {
                 game.StandardBannerStartLevel = GameRules::kStandardBannerStartLevel;
                 game.InterstialVideoStartLevel = GameRules::kInterstialVideoStartLevel;
                 game.ColoumNumber = GameRules::kColoumNumber;
                 game.BackKeyDown = [] { return engine::Input::GetKeyDown(engine::KeyCode::Escape); };
                 // The camera fills the window: its aspect is the window's.
                 game.CameraAspect = [] {
                     return static_cast<float>(engine::Screen::width()) / static_cast<float>(engine::Screen::height());
                 };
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
        // The ad sources sit below the manager in scene order (the priority order is a
        // setting); the manager keeps those of this platform and initialises them at its first frame.
        {"AdManager", false,
         [](GameRoot& root, engine::GameObject& object) {
             engine::World& world = object.world();
             world.CreateObject("TapsellPlus", &object).AddComponent<TapsellPlusControler>();
             world.CreateObject("Adivery", &object).AddComponent<AdiveryControler>();
             world.CreateObject("Brimox", &object).AddComponentWith<BrimoxAdsControler>([&](BrimoxAdsControler& house) {
                 house.ServerBaseURL = root.ServerUrl();
                 house.PackageId = doranik::app_info::kPackageId;
             });
             world.CreateObject("Dummy", &object).AddComponent<DummyControler>();
             object.AddComponentWith<AdManager>([&](AdManager& ads) {
                 ads.RunningPlatform = root.mAds.editor ? AdPlatform::Editor : AdPlatform::AndroidOnly;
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

void GameRoot::AddSimulatedMarkets(engine::GameObject& object) {
    engine::World& world = object.world();
    const MarketSettings& settings = mMarketSettings;
    // The developer's registration of the catalogue with each market: the market's
    // title names the coins, as the market's listing does.
    auto registrations = [&](bool persianDigits) {
        std::vector<sim::SimMarket::Registration> list;
        auto add = [&](const IAP& iap, bool subscription) {
            const std::string coins = std::to_string(iap.GetReward(RewardType::Coin).Amount);
            const std::string title = iap.IsNoAds ? Strings::Get("market.title_no_ads")
                                                  : Strings::Format("market.title_coins",
                                                                    {persianDigits ? sim::SimMarket::PersianDigits(coins) : coins});
            list.push_back({iap.Key, title, Strings::Get(iap.Title), iap.Cost, subscription});
        };
        add(mShop.TestIap, false);
        add(mShop.NoAds, true);
        for (const auto& p : mShop.Products) add(*p, false);
        for (const auto& o : mShop.Offers) add(*o, false);
        return list;
    };
    auto configure = [&](sim::SimMarket& market, const char* file, std::string_view priceWord) {
        if (!settings.booksDirectory.empty()) market.BooksFile = settings.booksDirectory / file;
        market.Faults = settings.faults;
        market.AnswerDelay = settings.answerDelay;
        market.SheetAutoAnswer = settings.autoAnswer;
        if (settings.drawSheet) market.Presenter = screens::PaymentSheetPresenter(world);
        market.PriceWord = Strings::Get(priceWord);
    };
    auto& bazaar = world.CreateObject("Bazaar", &object).AddComponentWith<sim::SimBazaarBilling>(
        [&](sim::SimBazaarBilling& m) { configure(m, "market-bazaar.db", Strings::Key("market.rial")); });
    bazaar.Register(registrations(false));
    auto& myket = world.CreateObject("Myket", &object).AddComponentWith<sim::SimMyketBilling>(
        [&](sim::SimMyketBilling& m) { configure(m, "market-myket.db", Strings::Key("market.toman")); });
    myket.Register(registrations(true));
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
