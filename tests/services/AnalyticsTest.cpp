/*
 * Checks what reaches the two analytics services by reading the logs their simulated versions
 * write, one JSON object to a line. The first tests boot the game, set off events and compare the
 * lines that arrived since the last reading, so the order of triggers and readings matters. A
 * table then pins the names of level events without a game. The last test forks a child that
 * raises events over a SQLite store, kills it, and lets a new world on the same directory deliver
 * what was waiting. Call ids in the logs give the order and betray repeats.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <thread>

#include "ads/AdManager.hpp"
#include "core/GameManager.hpp"
#include "core/GamePlayManager.hpp"
#include "core/LevelManager.hpp"
#include "core/PerkManager.hpp"
#include "engine/World.hpp"
#include "persistence/Player.hpp"
#include "platform/sdk/Vendors.hpp"
#include "platform/sim/SimAnalytics.hpp"
#include "platform/sqlite/SqlitePreferenceStore.hpp"
#include "progression/AchivmentManager.hpp"
#include "progression/CustomizeManager.hpp"
#include "progression/DailyChalengeManager.hpp"
#include "progression/DailyWheelManager.hpp"
#include "progression/Quest.hpp"
#include "progression/RewardType.hpp"
#include "services/Analytics.hpp"
#include "store/IAP.hpp"
#include "store/ShopManager.hpp"
#include "tests/support/RootFixture.hpp"
#include "ui/GUIManager.hpp"
#include "ui/UIManager.hpp"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// The directory is emptied if it exists and created anew, so a test never starts on old logs. The
// caller has to remove it.
fs::path TempDir(const std::string& what) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id and the test's name keep tests that run side by side apart; outside a running
    // test the name falls back to x.
    fs::path dir = fs::temp_directory_path() /
                   ("doranik-" + what + "-" + std::to_string(::getpid()) + "-" + (info ? info->name() : "x"));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

std::vector<Json> ReadLog(const fs::path& file) {
    std::vector<Json> lines;
    std::ifstream in(file);
    // A log that does not exist yields no lines. A line that is not complete JSON makes parse
    // throw, so a half-written entry fails the test.
    for (std::string line; std::getline(in, line);) lines.push_back(Json::parse(line));
    return lines;
}

// The real game over a data directory, so both services write their logs.
class AnalyticsTest : public testsupport::RootTest {
protected:
    // Set in the constructor so that the directory is known before Boot starts the game.
    AnalyticsTest() { dataDir = TempDir("analytics"); }
    ~AnalyticsTest() override {
        // The game is closed first, so nothing is still writing to the directory when it is
        // removed.
        root.reset();
        fs::remove_all(dataDir);
    }
    void Boot(int unlocked) {
        prefs().SetInt("play", 4);
        prefs().SetInt("unlock", unlocked);
        // The lessons are marked as done, so no tutorial steps in while a test starts levels and
        // uses perks.
        for (const char* lesson : {"GamePlayTutorial", "HintTutorial", "ShuffleTutorial", "UndoTutorial"}) {
            prefs().SetInt(lesson, 1);
        }
        StartRoot();
        ASSERT_TRUE(RunStartup(900));
        play = GamePlayManager::Instance();
    }
    // Needs Boot to have run, since play is null until then.
    void Start(int level) {
        LevelManager::Instance()->LoadLevel(level);
        play->StartTheGame();
        ASSERT_EQ(play->GameState(), StateOfGame::Game);
    }
    // Everything the services received since the last call, as (service, line).
    std::vector<std::pair<std::string, Json>> Received() {
        // Events can wait in the queue, so they are pushed out before the logs are read; otherwise
        // they would turn up in a later reading.
        Analytics::Instance()->Flush();
        std::vector<std::pair<std::string, Json>> all;
        for (auto [service, file] : {std::pair{"AppMetrica", sim::SimAppMetrica::kFileName},
                                     std::pair{"GameAnalytics", sim::SimGameAnalytics::kFileName}}) {
            const auto lines = ReadLog(dataDir / file);
            std::size_t& seen = mSeen[service];
            for (std::size_t i = seen; i < lines.size(); ++i) all.emplace_back(service, lines[i]);
            seen = lines.size();
        }
        // In the order the game made the calls.
        std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.second["id"] < b.second["id"]; });
        return all;
    }
    // dump writes the arguments without spaces and with their keys in alphabetical order, and the
    // expected strings must follow that. It also keeps number types apart: a double prints as
    // 390000.0, an integer as 390000.
    static std::string Line(const std::string& service, const Json& line) {
        return service + " " + line["call"].get<std::string>() + " " + line["args"].dump();
    }
    // Uses up what it returns, as Received does: a second call right after gives an empty list
    // unless something new was raised.
    std::vector<std::string> ReceivedLines() {
        std::vector<std::string> out;
        for (const auto& [service, line] : Received()) out.push_back(Line(service, line));
        return out;
    }

    // Set by Boot once the game has started.
    GamePlayManager* play = nullptr;
    std::map<std::string, std::size_t> mSeen;
};

// The line a plain event leaves at AppMetrica. In the expectations below it is followed by the
// Dimension line of the same name, as one event goes to both services.
std::string Named(const std::string& name) {
    return "AppMetrica ReportEvent {\"event\":\"" + name + "\"}";
}
std::string Dimension(const std::string& name) {
    return "GameAnalytics SetCustomDimension01 {\"dimension\":\"" + name + "\"}";
}

TEST_F(AnalyticsTest, EveryReportedEventReachesItsServiceAsTheLineItNames) {
    Boot(16);  // the backgrounds are on sale
    // Reading here also clears the lines of the start, so the first case below sees just its own.
    const auto atStart = ReceivedLines();
    ASSERT_GE(atStart.size(), 3u);
    // The first 24 characters are the service, a space and the call; the arguments after them are
    // left out of the comparison.
    EXPECT_EQ(atStart.front().substr(0, 24), "GameAnalytics Initialize") << "initialised before any event";
    EXPECT_NE(std::find(atStart.begin(), atStart.end(), Named("Game_Start")), atStart.end());
    EXPECT_NE(std::find(atStart.begin(), atStart.end(), Dimension("Game_Start")), atStart.end());

    IAP coins;
    coins.Key = "coins_1200";
    coins.Cost = 39000;
    Achivment achivment;
    achivment.Type = AchivmnetAndQuestType::PassLevel;
    AchivmentPhase phase;
    Perk* hint = PerkManager::Instance()->GetPerkWithType(PerksType::Hint);
    Player& player = *Player::Instance();
    DailyGift fiftyCoins;
    fiftyCoins.Reward = Reward(RewardType::Coin, 50);
    CustomizeManager& customise = *CustomizeManager::Instance();
    // The names of the background events are built from these pictures: backgrounds/5 is reported
    // as 5_Custom_Equiped, backgrounds/0 as 0_Custom_Equiped_Bought. Should the order of the
    // boards change, this fails first and says why.
    ASSERT_EQ(customise.Boards[0]->Background, "backgrounds/5");
    ASSERT_EQ(customise.Boards[1]->Background, "backgrounds/0");
    // Levels count from 0, so index 3 is the fourth day, reported as Dey 4.
    DailyLevel& dey4 = *DailyChalengeManager::Instance()->GetMonth(Month::Dey)->Levels[3];

    struct Case {
        const char* what;
        std::function<void()> trigger;
        std::vector<std::string> expected;  // in order; nothing else arrives
    };
    // The cases share one game and run in order: the level that one starts is paused, resumed and
    // lost by the next three, and the daily level is started by one case and won by the following.
    // Moving or removing a case can break those after it.
    const std::vector<Case> cases = {
        {"the quest panel opens (and asks for its video)", [&] {
             GUIManager::Instance()->OpenPanel(Panels::DailyQuests, false);
             // Sixty frames give the panel time to open and to ask for its video, so both events
             // fall within this case.
             for (int i = 0; i < 60; ++i) Frame();
         },
         {Named("QuestStar_Prepare"), Dimension("QuestStar_Prepare"), Named("QuestWindowOpen"),
          Dimension("QuestWindowOpen")}},
        {"a level starts", [&] { Start(12); },
         {Named("Level_12_Initialize"), Dimension("Level_12_Initialize"),
          "GameAnalytics NewProgressionEvent {\"progression01\":\"Level12\",\"status\":\"Start\"}"}},
        {"it pauses", [&] { play->ChangeGameState(StateOfGame::Pause); },
         {Named("Level_12_Pause"), Dimension("Level_12_Pause"),
          "GameAnalytics NewProgressionEvent {\"progression01\":\"Level12\",\"status\":\"Complete\"}"}},
        {"play resumes: nothing", [&] { play->ChangeGameState(StateOfGame::Game); }, {}},
        {"it is lost (and the loss window prepares its second chance)",
         [&] { play->ChangeGameState(StateOfGame::Loss); },
         {Named("Level_12_Loss"), Dimension("Level_12_Loss"),
          "GameAnalytics NewProgressionEvent {\"progression01\":\"Level12\",\"status\":\"Complete\"}",
          Named("LastChance_Prepare"), Dimension("LastChance_Prepare")}},
        {"a rewarded video is prepared", [] { AdManager::onVideoNeeded.Invoke(AdZoneType::FreeCoin); },
         {Named("FreeCoin_Prepare"), Dimension("FreeCoin_Prepare")}},
        {"a rewarded video reached its reward", [] { AdManager::OnVideoWatched.Invoke(AdZoneType::FreeCoin); },
         {Named("FreeCoin_Show"), Dimension("FreeCoin_Show")}},
        {"a product is asked for", [&] { ShopManager::OnIAPRequest.Invoke(coins); },
         {Named("coins_1200_Requested"), Dimension("coins_1200_Requested")}},
        {"39 thousand toman are paid: 390 thousand rial", [&] { ShopManager::OnIAPClaimed.Invoke(coins); },
         {"AppMetrica ReportRevenue {\"currency\":\"IRR\",\"price\":390000.0}",
          "GameAnalytics NewBusinessEvent {\"amount\":390000,\"cartType\":\"\",\"currency\":\"IRR\",\"itemId\":"
          "\"coins_1200\",\"itemType\":\"IAP\"}"}},
        {"a perk is used", [&] { PerkManager::OnPerkActived.Invoke(hint); },
         {Named("Perk_Hint_Activated"), Dimension("Perk_Hint_Activated")}},
        {"a perk is charged", [&] { PerkManager::OnPerkCharged.Invoke(hint); },
         {Named("Perk_Hint_Charged_"), Dimension("Perk_Hint_Charged_")}},
        {"an achievement is claimed", [&] { AchivmentManager::OnAchivementClaimed.Invoke(achivment, phase); },
         {Named("PassLevel_Claimed"), Dimension("PassLevel_Claimed")}},
        {"the wheel gives 50 coins", [&] { DailyWheelManager::OnWheelRotated.Invoke(fiftyCoins); },
         {Named("FortuneGift_Coin_50"), Dimension("FortuneGift_Coin_50")}},
        {"a background is bought and put on", [&] {
             player.AddCoin(250, false);
             // Drops the line for the coins just given, so that the purchase alone is compared.
             Received();
             ASSERT_TRUE(customise.Boards[1]->Buy());
         },
         {"GameAnalytics NewResourceEvent {\"amount\":250.0,\"currency\":\"Coin\",\"flow\":\"Sink\",\"itemId\":"
          "\"Coin\",\"itemType\":\"Coin\"}",
          Named("0_Custom_Equiped_Bought"), Dimension("0_Custom_Equiped_Bought")}},
        {"an owned background is put back on", [&] { customise.EquipeAcustome(*customise.Boards[0], false); },
         {Named("5_Custom_Equiped"), Dimension("5_Custom_Equiped")}},
        {"a tile face is equipped: nothing", [&] {
             customise.EquipeAcustome(*customise.Blocks[1], false);
             // Proves that the face was really put on; without this an equip that did nothing
             // would also give the expected empty list.
             ASSERT_EQ(customise.CurrentBlockFace(), customise.Blocks[1].get());
         },
         {}},
        {"a daily level starts: named by its month, no progression", [&] {
             GameManager::Instance()->SetSelectedLevel(&dey4);
             play->StartTheGame();
         },
         {Named("Dey 4_Initialize"), Dimension("Dey 4_Initialize")}},
        {"it is won (its stars cashed first)", [&] { play->ChangeGameState(StateOfGame::Complete); },
         {"GameAnalytics NewResourceEvent {\"amount\":15.0,\"currency\":\"Coin\",\"flow\":\"Source\",\"itemId\":"
          "\"Coin\",\"itemType\":\"Coin\"}",
          Named("Dey 4_Complete"), Dimension("Dey 4_Complete")}},
        {"a quest is skipped", [] { Quest(AchivmnetAndQuestType::PassLevel, 5, 0).Skip(); },
         {Named("QuestSkiped"), Dimension("QuestSkiped")}},
        {"100 of 250 coins are spent: a sink of 100", [&] {
             // The difference, negative if the player has more, brings the purse to exactly 250
             // whatever the earlier cases left in it. The line it causes is dropped below.
             player.AddCoin(250 - player.Coin(), false);
             Received();
             ASSERT_TRUE(player.Pay(100));
         },
         {"GameAnalytics NewResourceEvent {\"amount\":100.0,\"currency\":\"Coin\",\"flow\":\"Sink\",\"itemId\":"
          "\"Coin\",\"itemType\":\"Coin\"}"}},
        {"30 coins arrive: a source of 30", [&] { player.AddCoin(30, false); },
         {"GameAnalytics NewResourceEvent {\"amount\":30.0,\"currency\":\"Coin\",\"flow\":\"Source\",\"itemId\":"
          "\"Coin\",\"itemType\":\"Coin\"}"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.trigger();
        // Compares the full list, so an extra, missing or misplaced line fails the case. The lines
        // are used up, so the next case starts from none.
        EXPECT_EQ(ReceivedLines(), c.expected);
    }
}

TEST_F(AnalyticsTest, AWonLevelIsReportedAsTheLevelJustPlayedWithItsStars) {
    Boot(12);
    Start(12);
    // Throws away the lines of the start, which also name level 12.
    Received();
    play->RemainingBar = 0.55f;  // one last match lifts it to two stars
    // Solves the blocks still in the puzzle in one go, which completes the level the way a last
    // match does.
    play->ChangeBlocksState(play->GetBlocks(BlockCell::State::InPuzzle), BlockCell::State::Solved);
    ASSERT_EQ(play->GameState(), StateOfGame::Complete);
    ASSERT_EQ(GameManager::Instance()->CurrentLevel()->LevelNumber, 13) << "the game has moved on to the next level";
    std::vector<std::string> levelLines;
    for (const auto& line : ReceivedLines()) {
        // Keeps both spellings, Level_12 in event names and Level12 in progressions, and leaves
        // out lines without a level, such as coins.
        if (line.find("Level") != std::string::npos) levelLines.push_back(line);
    }
    EXPECT_EQ(levelLines,
              (std::vector<std::string>{Named("Level_12_Complete_Stars =2"), Dimension("Level_12_Complete_Stars =2"),
                                        "GameAnalytics NewProgressionEvent {\"progression01\":\"Level12\",\"status\":"
                                        "\"Complete\"}"}));
}

TEST(AnalyticsLevelEvents, TheNameOfEachReportedState) {
    struct Case {
        LevelType type;
        int number;
        const char* month;
        StateOfGame state;
        int stars;
        // Empty means that the state is not reported at all.
        std::optional<std::string> expected;
    };
    // Stars are named for a completed normal level alone: the daily level won with 3 stars is just
    // Dey 4_Complete. Daily names take the month and a space where normal ones have Level_. Event
    // levels report nothing even when completed, nor do normal levels entering Game or NoState.
    const Case cases[] = {
        {LevelType::Normal, 37, "", StateOfGame::Complete, 3, "Level_37_Complete_Stars =3"},
        {LevelType::Normal, 37, "", StateOfGame::Loss, 0, "Level_37_Loss"},
        {LevelType::Normal, 12, "", StateOfGame::Initialize, 0, "Level_12_Initialize"},
        {LevelType::Normal, 12, "", StateOfGame::Game, 0, std::nullopt},
        {LevelType::Normal, 12, "", StateOfGame::NoState, 0, std::nullopt},
        {LevelType::Daily, 4, "Dey", StateOfGame::Complete, 3, "Dey 4_Complete"},
        {LevelType::Daily, 12, "Mehr", StateOfGame::Pause, 0, "Mehr 12_Pause"},
        {LevelType::Event, 3, "", StateOfGame::Complete, 3, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Analytics::LevelEventName(c.type, c.number, c.month, c.state, c.stars), c.expected)
            << c.number << " " << StateOfGameName(c.state);
    }
}

// ---- A kill: every event raised before it reaches its service once.

constexpr int kKills = 12;

// Run 2, event 5 gives R2_5, so a name tells which child raised it and where in the sequence it
// belongs.
std::string EventName(int run, int i) { return "R" + std::to_string(run) + "_" + std::to_string(i); }

// The game's side of the services in a world of its own over a durable store.
struct ServicesWorld {
    explicit ServicesWorld(const fs::path& dir) : world(clock, wallClock) {
        // The store and the services are installed before the component is created. Opening the
        // same file again is what brings back the events a killed run left waiting.
        engine::PlayerPrefs::Install(platform::SqlitePreferenceStore::Open(dir / "prefs.db"));
        sdk::Vendors::InstallAnalytics(std::make_shared<sim::SimGameAnalytics>(dir),
                                       std::make_shared<sim::SimAppMetrica>(dir));
        // With no delay and batches of three, sending goes on while the child is still raising
        // events, so a kill can fall between two batches.
        analytics = &world.CreateObject("Analytics").AddComponentWith<Analytics>([](Analytics& a) {
            a.FlushAfterSeconds = 0.0;
            a.BatchSize = 3;
        });
        Step();
    }
    void Step() {
        // Time moves on by a sixtieth of a second before the step, so each frame sees a new time.
        clock.Advance(1.0 / 60.0);
        world.Step();
    }
    // Members are built in this order and destroyed in reverse. The world is given both clocks, so
    // they must be declared before it.
    engine::ManualClockSource clock;
    engine::ManualWallClock wallClock{testsupport::kTestEpoch};
    engine::World world;
    Analytics* analytics = nullptr;
};

// In the forked child: raise events, a frame between some of them, and report each once raised.
[[noreturn]] void RaiseEvents(const fs::path& dir, int run, int reportFd) {
    ServicesWorld services(dir);
    // Has no end of its own: the child runs until the parent kills it.
    for (int i = 0;; ++i) {
        Analytics::SetDesignEvent(EventName(run, i));
        // Written after the event is raised, so the parent never hears of one that was not. A kill
        // between the two lines leaves an event raised but unreported, which the parent allows
        // for. If the write fails, _exit ends the child at once, without running destructors.
        if (write(reportFd, &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(6);
        // A frame follows 0, 2, 4 and so on, so 1 and 2 are raised within one frame, as are 3 and
        // 4.
        if (i % 2 == 0) services.Step();
    }
}

TEST(AnalyticsDelivery, EventsRaisedBeforeAKillArriveOnceAtTheNextStart) {
    const fs::path dir = TempDir("analytics-kill");
    // The fixed seed repeats the same pauses, between 5 and 80 milliseconds, in each execution.
    // Where the kill lands in the child still varies with the machine.
    std::mt19937 random(20260321);
    std::uniform_int_distribution<int> pauseMicros(5000, 80000);
    // Set aside because each world installs a store of its own; it is put back at the end.
    auto previous = engine::PlayerPrefs::Uninstall();
    int runsWithEvents = 0;
    // The runs share one directory, so store and logs grow from run to run, and the number in the
    // event names tells the runs apart.
    for (int run = 0; run < kKills; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            // Never returns, so the child cannot run on into the parent's part of the loop.
            RaiseEvents(dir, run, fds[1]);
        }
        // The parent's copy of the write end must go: while it is open, the reading loop below
        // would never see the end of the pipe.
        close(fds[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(pauseMicros(random)));
        kill(child, SIGKILL);
        int status = 0;
        // Waits until the child is really gone, so it no longer touches the store or the logs when
        // the next world opens them.
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child stopped on its own";
        int last = -1;
        // What the child wrote stays readable after its death. The loop keeps the last number and
        // stops at the end of the pipe; with nothing written, last remains -1.
        for (int i; read(fds[0], &i, sizeof i) == static_cast<ssize_t>(sizeof i);) last = i;
        close(fds[0]);
        if (last >= 0) ++runsWithEvents;

        // The next start delivers what waited.
        {
            // The inner block ends this world before its store and its services are taken away.
            ServicesWorld services(dir);
            services.analytics->Flush();
            EXPECT_EQ(services.analytics->Waiting(), 0);
        }
        // The store handed back is dropped on the spot, which closes it before the next child
        // opens the same file.
        engine::PlayerPrefs::Uninstall();
        sdk::Vendors::Reset();

        for (const char* file : {sim::SimAppMetrica::kFileName, sim::SimGameAnalytics::kFileName}) {
            const auto lines = ReadLog(dir / file);
            // The ids must rise strictly through the whole log, across the runs so far, so a call
            // sent again under its old id is caught even when the first copy came from an earlier
            // run.
            std::int64_t lastId = 0;
            for (const Json& line : lines) {
                ASSERT_GT(line["id"].get<std::int64_t>(), lastId) << file << ": a call arrived twice or out of order";
                lastId = line["id"].get<std::int64_t>();
            }
        }
        // This run's events, in the AppMetrica log: 0, 1, 2 ... each once, at least up to the last one raised.
        int next = 0;
        for (const Json& line : ReadLog(dir / sim::SimAppMetrica::kFileName)) {
            const std::string event = line["args"]["event"].get<std::string>();
            // The underscore is part of the prefix, so that run 1 does not also take the events of
            // runs 10 and 11.
            if (event.rfind("R" + std::to_string(run) + "_", 0) != 0) continue;
            // The log has to follow the count exactly: R2_0 followed by R2_2 fails, since R2_1 was
            // due, and so does R2_0 twice.
            ASSERT_EQ(event, EventName(run, next)) << "an event was lost or repeated";
            ++next;
        }
        // With 7 as the last number reported, at least 8 events must have arrived. One more is
        // possible, raised but not yet reported when the kill came. A child killed before its
        // first event gives -1 and asks for none.
        EXPECT_GE(next, last + 1) << "an event raised before the kill was lost";
    }
    // A child killed too early passes the checks above without testing anything, so at least 6 of
    // the 12 runs must have raised something.
    EXPECT_GE(runsWithEvents, kKills / 2) << "too few runs raised events before the kill to prove anything";
    engine::PlayerPrefs::Install(std::move(previous));
    fs::remove_all(dir);
}

}  // namespace
