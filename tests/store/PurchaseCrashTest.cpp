/*
 * Kills a forked copy of the game at a random moment while it buys, then restarts the game over
 * the same files and compares player and ledger with the market's books. Parent and child share
 * one directory holding the save and the books, and neither is cleared between runs, so totals
 * grow over the whole test. A pipe tells the parent when the child is ready to buy. The game must
 * be stopped in the parent before each fork and started again only after the child has been
 * reaped.
 */
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <thread>

#include "engine/Random.hpp"
#include "platform/sqlite/SqlitePreferenceStore.hpp"
#include "tests/store/StoreFixture.hpp"

namespace {

namespace fs = std::filesystem;
using State = sim::MarketLedger::State;

// The game killed at any moment of a purchase (paying, listing, granting,
// consuming) over markets that fail on purpose: at the next start every
// purchase the market's books hold as paid is the player's exactly once.
class PurchaseCrashTest : public testsupport::StoreTest {
protected:
    void SetUp() override {
        // The process id keeps concurrent test processes apart. The path is computed once, before
        // any fork, so the child works on its parent's directory.
        mDir = fs::temp_directory_path() / ("doranik-purchase-crash-" + std::to_string(getpid()));
        fs::remove_all(mDir);
        ASSERT_TRUE(fs::create_directories(mDir));
    }
    void TearDown() override {
        StopGame();
        StoreTest::TearDown();
        std::error_code ignored;
        fs::remove_all(mDir, ignored);
    }

    // The game over the files in mDir, as main starts it.
    void StartGame(Markets market, const sim::FaultPlan& faults) {
        // The previous game has to let go of prefs.db before it is opened again.
        StopGame();
        testsupport::ResetGlobals();
        auto prefs = platform::SqlitePreferenceStore::Open(mDir / "prefs.db");
        ASSERT_TRUE(prefs);
        ASSERT_TRUE(prefs->MovedAsideFile().empty()) << "a killed run left a damaged save";
        engine::PlayerPrefs::Install(std::move(prefs));
        root = std::make_unique<GameRoot>(clock, wallClock);
        ASSERT_TRUE(root->LoadContent(GameRoot::DefaultContentDirectory())) << root->contentError();
        GameRoot::MarketSettings settings;
        // Books kept on disk outlive the killed process, which is what lets the restart be checked
        // against them.
        settings.booksDirectory = mDir;
        settings.market = market;
        settings.faults = faults;
        settings.answerDelay = 0.02;
        // Nobody taps a sheet in the child, so the market answers each payment itself and no sheet
        // is drawn.
        settings.autoAnswer = sim::SimMarket::AutoAnswer::Pay;
        settings.drawSheet = false;
        root->SetMarketSettings(settings);
        root->Boot();
        ASSERT_TRUE(RunStartup());
    }
    // Nothing of SQLite may stay open across a fork.
    void StopGame() {
        // The game goes first, while the globals and preferences it uses still exist. Installing
        // the memory store then displaces the SQLite one.
        root.reset();
        testsupport::ResetGlobals();
        engine::PlayerPrefs::Install(std::make_unique<engine::MemoryPreferenceStore>());
    }

    // The forked child: purchases until it is killed; never returns into the test.
    [[noreturn]] void RunBuyer(Markets market, unsigned seed, int reportFd) {
        std::mt19937 random(seed);
        sim::FaultPlan faults;
        std::uniform_int_distribution<int> coin(0, 3);
        using F = sim::FaultPlan::Fault;
        // Each fault is set with a chance of one in four, to a number from 1 to 4: draws of 0 and
        // then 2 call Set(fault, 3).
        for (F fault : {F::FailConsume, F::CancelPayment, F::FailPayment, F::Refund, F::FailList, F::FailPrices}) {
            if (coin(random) == 0) faults.Set(fault, 1 + coin(random));
        }
        StartGame(market, faults);
        // A failed ASSERT only returns from StartGame, so the failure is looked up here. _exit
        // ends the child without running the parent's exit handlers, and the code shows up in the
        // parent's failure message.
        if (::testing::Test::HasFatalFailure()) _exit(3);
        const char ready = 'r';
        // Sent only once startup is over, so the parent's pause is measured from the first
        // purchases and not from loading.
        if (write(reportFd, &ready, 1) != 1) _exit(4);
        const char* products[] = {"coins_500", "coins_1200", "coins_3000", "bundle_small", "no_ads"};
        std::uniform_int_distribution<int> pick(0, 4);
        // A purchase starts every 12 frames, the first at frame 0, without waiting for the one
        // before to finish. Only the kill ends the loop.
        for (int frame = 0;; ++frame) {
            if (frame % 12 == 0) {
                IAP* product = shop().FindProduct(products[pick(random)]);
                if (product) product->Buy();
            }
            Frame();
        }
    }

    fs::path mDir;
};

// Built afresh in each run from the complete books, so it covers all runs so far and not just the
// last one.
struct Tally {
    int paid = 0;
    long long coins = 0;
    double spent = 0;
    bool noAds = false;
    int lost = 0;  // paid at the market, missing from the ledger
};

// The fixed seed repeats the markets' faults, the products picked and the pauses. The exact
// instruction at which a kill lands still depends on scheduling.
TEST_F(PurchaseCrashTest, EveryPaidPurchaseIsGrantedExactlyOnceWhateverMomentTheGameIsKilled) {
    constexpr unsigned kSeed = 20260321;
    constexpr int kKills = 120;
    std::mt19937 random(kSeed);
    std::uniform_int_distribution<int> pauseMicros(0, 120000);

    // The coins each product holds, from the catalogue.
    StartGame(Markets::CafeBazaar, {});
    // Read from a fresh save before any purchase, as the base for every later coin count.
    const int startCoins = Coins();
    std::map<std::string, std::pair<int, int>> contents;  // id -> coins, cost
    for (const char* id : {"coins_500", "coins_1200", "coins_3000", "bundle_small", "no_ads"}) {
        const IAP* p = shop().FindProduct(id);
        ASSERT_NE(p, nullptr);
        contents[id] = {p->GetReward(RewardType::Coin).Amount, p->Cost};
    }
    StopGame();

    int lostRuns = 0;
    int doubleRuns = 0;
    int purchases = 0;
    for (int run = 0; run < kKills; ++run) {
        SCOPED_TRACE("run " + std::to_string(run) + ", seed " + std::to_string(kSeed));
        const Markets market = run % 2 == 0 ? Markets::CafeBazaar : Markets::Myket;
        const unsigned childSeed = static_cast<unsigned>(random());
        const auto pause = std::chrono::microseconds(pauseMicros(random));
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        // Output still buffered at the fork would exist in both processes and could be printed
        // twice.
        std::fflush(nullptr);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeFds[0]);
            RunBuyer(market, childSeed, pipeFds[1]);
        }
        // With the parent's write end closed, a child that dies early leaves the pipe at its end:
        // poll returns and read gives 0, instead of waiting out the full minute.
        close(pipeFds[1]);
        pollfd ready{pipeFds[0], POLLIN, 0};
        ASSERT_EQ(poll(&ready, 1, 60000), 1) << "the buyer never started";
        char byte = 0;
        ASSERT_EQ(read(pipeFds[0], &byte, 1), 1) << "the buyer stopped before it started buying";
        std::this_thread::sleep_for(pause);
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        close(pipeFds[0]);
        // Exit code 3 means the child's startup failed, 4 that it could not report; either way no
        // purchase was interrupted.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the buyer stopped on its own, exit code " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);

        // The restart, over a market that now behaves, settles what the run left.
        StartGame(market, {});
        Seconds(2);
        Tally tally;
        for (Markets m : {Markets::CafeBazaar, Markets::Myket}) {
            for (const auto& p : books(m).Purchases()) {
                // A consumed purchase was paid too, so both states count; the others owe the
                // player nothing.
                if (p.state != State::Purchased && p.state != State::Consumed) continue;
                ++tally.paid;
                // Both markets sell into the one save here: a second no-ads adds nothing to the first.
                const bool again = p.productId == "no_ads" && tally.noAds;
                if (!again) {
                    tally.coins += contents.at(p.productId).first;
                    tally.spent += contents.at(p.productId).second;
                }
                tally.noAds = tally.noAds || p.productId == "no_ads";
                if (!PurchaseLedger::Has(p.token)) ++tally.lost;
                // Only this run's market was restarted. Leftovers of the other one wait until its
                // turn in the next run, so their state is not checked yet.
                if (m == market && !p.subscription) {
                    EXPECT_EQ(p.state, State::Consumed) << p.token << " was left unconsumed after the restart";
                }
            }
        }
        const long long coins = Coins();
        const long long expected = startCoins + tally.coins;
        if (tally.lost > 0 || coins < expected) ++lostRuns;
        if (coins > expected) ++doubleRuns;
        EXPECT_EQ(tally.lost, 0);
        EXPECT_EQ(coins, expected) << tally.paid << " paid purchases";
        EXPECT_EQ(Player::Instance()->IsNoAds(), tally.noAds);
        EXPECT_NEAR(shop().CurrencySpended(), tally.spent, 1.0);
        // Assigned and not added, because the tally already includes the earlier runs.
        purchases = tally.paid;
        StopGame();
        // Save and books carry over, so one wrong purchase would fail all the later runs as well.
        if (HasFailure()) break;
    }
    EXPECT_GE(purchases, kKills / 2) << "too few purchases got paid to prove anything";
    std::printf("purchase crash test: %d kills, %d paid purchases, %d runs with a purchase lost, %d granted twice\n",
                kKills, purchases, lostRuns, doubleRuns);
}

}  // namespace
