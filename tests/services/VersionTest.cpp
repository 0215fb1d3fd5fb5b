/*
 * Checks the path from a version text to a player's reward: comparing versions, reading the market
 * document, fetching it during a real game start, and thanking the player after an update. The
 * first tests call the comparison and the parser directly, with fixed tables and seeded random
 * damage. The fixtures then start the whole game, one against documents it writes itself, the
 * other at chosen versions with saved preferences. The running version is shared by the whole
 * process, so both fixtures put the build's own back at the end.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "AppInfo.hpp"
#include "engine/Http.hpp"
#include "persistence/Player.hpp"
#include "persistence/SecureValue.hpp"
#include "platform/curl/CurlHttpClient.hpp"
#include "progression/DailyWheelManager.hpp"
#include "services/MarketsVersion.hpp"
#include "services/UpdateManager.hpp"
#include "services/VersionControler.hpp"
#include "store/MarketManager.hpp"
#include "tests/support/LoopbackServer.hpp"
#include "tests/support/RootFixture.hpp"

namespace {

namespace fs = std::filesystem;

TEST(VersionText, OnlyANewerReleaseOfTheSameFormIsAnUpdate) {
    struct Case {
        const char* remote;
        const char* running;
        bool newer;
    };
    // The table keeps a bare pointer into this string, so it must outlive the loop over the cases.
    const std::string huge(5000, '1');
    // Positions compare as numbers from the left and the first difference decides: 1.4.10 beats
    // 1.4.9 because 10 > 9, though as plain text it would sort lower.
    const Case cases[] = {
        {"1.4.10", "1.4.9", true},
        {"1.3.12", "1.4.0", false},
        {"2.0", "1.9.9", true},
        {"1.4.2", "1.4.2", false},
        {"1.4", "1.4.1", false},       // only the positions both have count
        {"1.4.1", "1.4", false},
        {"1-5_0", "1.4.0", true},      // any single non-digit separates
        // Not a version: never an update, whatever the numbers seem to say.
        {"1.4.x", "1.0.0", false},
        {"x.9", "1.0.0", false},
        {"", "1.0.0", false},
        {"1..5", "1.0.0", false},
        {".2.0", "1.0.0", false},
        {"2.0.", "1.0.0", false},
        {"99999999999999999999.0", "1.0.0", false},  // past what a number holds
        {huge.c_str(), "1.0.0", false},
        {"2.0.0", "1.0.x", false},     // nor against a running text of the wrong form
    };
    for (const Case& c : cases) {
        EXPECT_EQ(version_text::IsNewer(c.remote, c.running), c.newer) << c.remote << " against " << c.running;
    }
    EXPECT_EQ(version_text::Numbers("1.4.2"), (std::vector<int>{1, 4, 2}));
}

TEST(VersionDocument, FieldsAreMatchedExactlyAndBadEntriesAreLeftOut) {
    const auto doc = MarketsVersion::Parse(R"({"Versions":[
        {"MarketType":"CafeBazaar","VersionOfMarket":"1.4.2","Extra":1},
        {"MarketType":"Myket"},
        {"marketType":"GooglePlay","VersionOfMarket":"9.9"},
        {"MarketType":7,"VersionOfMarket":"2.0"},
        "not an entry",
        {"MarketType":"CafeBazaar","VersionOfMarket":"3.0"}]})");
    ASSERT_TRUE(doc);
    // Six entries go in and four stay: the numeric market type and the bare string are dropped,
    // while the entry with the misspelt key stays with an empty market name.
    ASSERT_EQ(doc->Versions.size(), 4u);
    EXPECT_EQ(doc->GetVersion("CafeBazaar"), "1.4.2") << "the first entry of a market";
    // A listed market without a version gives an empty text, an unlisted one the running version;
    // neither counts as newer, so neither can prompt.
    EXPECT_EQ(doc->GetVersion("Myket"), "") << "a missing field reads as empty";
    EXPECT_EQ(doc->GetVersion("GooglePlay"), MarketsVersion::RunningVersion()) << "names are matched exactly";
    EXPECT_EQ(doc->GetVersion("SibApp"), MarketsVersion::RunningVersion());

    struct Refused {
        std::string text;
        const char* why;
    };
    // The last text is valid JSON followed by spaces, so its size alone gets it refused.
    const Refused refused[] = {
        {"", "not valid JSON"},
        {"<html>502</html>", "not valid JSON"},
        {"[1,2]", "the document is not a JSON object"},
        {R"({"Versions":{}})", "\"Versions\" is missing or not a list"},
        {R"({"versions":[]})", "\"Versions\" is missing or not a list"},
        {"{\"Versions\":[]}" + std::string(MarketsVersion::kMaxDocumentBytes, ' '), "the document is larger than 64 KB"},
    };
    for (const Refused& r : refused) {
        std::string error;
        EXPECT_FALSE(MarketsVersion::Parse(r.text, &error)) << r.text.substr(0, 40);
        EXPECT_EQ(error, r.why);
    }
}

TEST(VersionDocument, RandomAndMutatedDocumentsNeverBreakTheReader) {
    const std::string good =
        R"({"Versions":[{"MarketType":"CafeBazaar","VersionOfMarket":"1.4.2"},{"MarketType":"Myket","VersionOfMarket":"1.3"}]})";
    // The fixed seed gives the same 5000 documents on each run, so a failure can be repeated.
    std::mt19937 rng(20260321);
    // The last three bytes are outside ASCII: two form one UTF-8 character but are picked singly,
    // and 0xff never occurs in UTF-8.
    const std::string alphabet = "{}[]\",:0123456789.-eE truefalsnul\\u\xd8\xa7\xff";
    int accepted = 0;
    for (int round = 0; round < 5000; ++round) {
        std::string doc = good;
        // One round in ten is pure noise of up to 399 characters; the others damage the good
        // document with one to six edits.
        if (round % 10 == 9) {
            doc.assign(rng() % 400, ' ');
            for (char& c : doc) c = alphabet[rng() % alphabet.size()];
        } else {
            // An erase can empty the text, and a remainder by a size of zero is undefined, hence
            // the check before each edit.
            for (int m = 0, n = 1 + static_cast<int>(rng() % 6); m < n && !doc.empty(); ++m) {
                const std::size_t at = rng() % doc.size();
                switch (rng() % 4) {
                    case 0: doc[at] = alphabet[rng() % alphabet.size()]; break;
                    case 1: doc.erase(at, 1 + rng() % 10); break;
                    case 2: doc.insert(at, doc.substr(rng() % doc.size(), rng() % 100)); break;
                    // Up to 299 opening brackets in a row push the parser into deep nesting.
                    default: doc.insert(at, std::string(rng() % 300, '[')); break;
                }
            }
        }
        const auto read = MarketsVersion::Parse(doc);
        // A refusal is a valid answer; the limits below matter only for what was accepted.
        if (!read) continue;
        ++accepted;
        EXPECT_LE(read->Versions.size(), MarketsVersion::kMaxEntries);
        for (const auto& v : read->Versions) {
            EXPECT_LE(v.VersionOfMarket.size(), MarketsVersion::kMaxFieldBytes);
            // Whatever a document says, the comparison answers without a fault.
            (void)version_text::IsNewer(v.VersionOfMarket, "1.4.1");
        }
    }
    // Without this the loop could pass by refusing nearly everything and never reaching the checks
    // above.
    EXPECT_GT(accepted, 100) << "the mutations leave some documents readable";
}

// The real game checking a server of the test's own: a directory served as
// file:// or through a web server on 127.0.0.1.
class VersionCheckTest : public testsupport::RootTest {
protected:
    VersionCheckTest() {
        tree = fs::temp_directory_path() / ("doranik-version-" + std::to_string(::getpid()));
        fs::remove_all(tree);
        // The game appends this folder and Version.json to the server address, so the tree must
        // have the same shape.
        fs::create_directories(tree / "com.brimox.doranik");
        engine::Http::Install(std::make_shared<platform::CurlHttpClient>());
        // One step below 1.4.10, so the tests can sit right on either side of an update.
        MarketsVersion::SetRunningVersionForTests("1.4.9");
    }
    ~VersionCheckTest() override {
        // The game ends before the HTTP client it fetches with is taken away.
        root.reset();
        engine::Http::Uninstall();
        MarketsVersion::SetRunningVersionForTests(doranik::app_info::kVersion);
        fs::remove_all(tree);
    }
    void Serve(const std::string& document) {
        // Each call replaces the whole document, and the stream closes with the statement, so the
        // next check reads complete text.
        std::ofstream(tree / "com.brimox.doranik" / "Version.json", std::ios::binary | std::ios::trunc) << document;
    }
    // The default for Myket lies below the running 1.4.9, so that entry cannot cause a prompt by
    // itself.
    static std::string Doc(const std::string& bazaar, const std::string& myket = "1.0") {
        return R"({"Versions":[{"MarketType":"CafeBazaar","VersionOfMarket":")" + bazaar +
               R"("},{"MarketType":"Myket","VersionOfMarket":")" + myket + R"("}]})";
    }
    // Starts the game on the server and waits for its check; the check's result.
    std::optional<bool> Check(const std::string& server) {
        serverUrl = server;
        prefs().SetInt("play", 4);
        StartRoot();
        // Stays empty if no answer arrives, which equals neither true nor false, so a check that
        // hangs fails the test.
        std::optional<bool> result;
        // Subscribed after the start, so the answer has to come during a later Frame.
        auto token = VersionControler::OnUpdateChecked.Subscribe([&](bool check) { result = check; });
        // The sleep is real time for the transfer and Frame lets the game take the result; 1500
        // rounds of 2 ms give it at least 3 seconds.
        for (int i = 0; i < 1500 && !result; ++i) {
            ::usleep(2000);
            Frame();
        }
        return result;
    }
    std::string File() const { return "file://" + tree.string() + "/"; }
    fs::path tree;
};

TEST_F(VersionCheckTest, OnlyANewerVersionOfTheBuildsMarketPromptsAndTheLastGoodDocumentIsKept) {
    // The first argument of Doc is the Bazaar version, so the expectations below hold only for a
    // Bazaar build.
    ASSERT_EQ(MarketManager::BuildMarket(), Markets::CafeBazaar);
    Serve(Doc("1.4.9", "9.0"));
    EXPECT_EQ(Check(File()), false) << "a newer version on another market is no update here";
    Serve(Doc("1.4.10"));
    EXPECT_EQ(Check(File()), true);
    EXPECT_TRUE(VersionControler::Instance()->UpdateAvailble());
    // The document is stored exactly as served, not rebuilt from its entries.
    EXPECT_EQ(prefs().GetString(VersionControler::kVersionsKey), Doc("1.4.10"));

    // The server gone or talking nonsense: the stored document still knows.
    fs::remove(tree / "com.brimox.doranik" / "Version.json");
    EXPECT_EQ(Check(File()), true);
    Serve("{\"Versions\": oops");
    EXPECT_EQ(Check(File()), true);
    EXPECT_EQ(prefs().GetString(VersionControler::kVersionsKey), Doc("1.4.10")) << "a refused document is not stored";

    // Versions that are not versions prompt nothing.
    for (const std::string& bad : {std::string("1.4.x"), std::string(""), std::string(60, '9')}) {
        Serve(Doc(bad));
        // Unlike the refused text above, this document parses, so its own answer counts; falling
        // back to the stored 1.4.10 would give true.
        EXPECT_EQ(Check(File()), false) << bad;
    }
    // Never stored anything and no server: no update.
    prefs().DeleteKey(VersionControler::kVersionsKey);
    EXPECT_EQ(Check("file:///nonexistent/"), false);
}

TEST_F(VersionCheckTest, AWebServerThatFailsLeavesTheStoredAnswer) {
    testsupport::LoopbackServer server;
    ASSERT_TRUE(server.Start(tree));
    Serve(Doc("1.5"));
    // An assertion, because this check stores the 1.5 that the rest of the test relies on.
    ASSERT_EQ(Check(server.Url("")), true);
    EXPECT_EQ(VersionControler::Instance()->DocumentURL(), server.Url("com.brimox.doranik/Version.json"));

    // Each of these fails or is refused; the stored 1.5 still answers.
    for (const char* broken : {"status/404/", "status/500/", "redirect/50/", "to-file/", "slow/", "big/"}) {
        SCOPED_TRACE(broken);
        EXPECT_EQ(Check(server.Url(broken)), true);
        EXPECT_EQ(prefs().GetString(VersionControler::kVersionsKey), Doc("1.5"));
    }
    // A document past the size limit is not read at all.
    Serve(Doc("9.0") + std::string(MarketsVersion::kMaxDocumentBytes, ' '));
    EXPECT_EQ(Check(server.Url("")), true);
    // The result alone cannot show which document answered, since 9.0 and 1.5 both beat 1.4.9; the
    // stored text can.
    EXPECT_EQ(prefs().GetString(VersionControler::kVersionsKey), Doc("1.5"));
}

// ---- The update reward.

class UpdateRewardTest : public testsupport::RootTest {
protected:
    ~UpdateRewardTest() override { MarketsVersion::SetRunningVersionForTests(doranik::app_info::kVersion); }
    // A start of the game at a version, the player holding `tickets` wheel tickets as saved.
    UpdateManager& StartAt(const std::string& version, int tickets = 0) {
        MarketsVersion::SetRunningVersionForTests(version);
        prefs().SetInt("play", 4);
        // Tickets are saved in encrypted form, so a plain number here would not read back as the
        // intended count.
        prefs().SetInt("WheelTicket", SecureInt::Encrypt(tickets));
        StartRoot();
        Frame();
        // The ticket count decides the kind of reward, so a wrong setup should show here and not
        // as a wrong reward later.
        EXPECT_EQ(DailyWheelManager::Instance()->WheelTickets(), tickets);
        return *UpdateManager::Instance();
    }
};

TEST_F(UpdateRewardTest, AnUpdateIsThankedOnceAndNeverOnAFreshInstall) {
    EXPECT_FALSE(StartAt("1.2").UpdateReward()) << "a fresh install";
    // This only notes the wish to update; the reward appears once a later start runs a different
    // version, here 1.3.
    StartAt("1.2").MakeUpdateReward();  // the player taps update ...
    EXPECT_FALSE(StartAt("1.2").UpdateReward()) << "... and comes back without updating";

    UpdateManager& updated = StartAt("1.3", 0);
    ASSERT_TRUE(updated.UpdateReward());
    EXPECT_EQ(updated.UpdateReward()->TypeOfGift, RewardType::WheelTicket);
    EXPECT_EQ(updated.UpdateReward()->Amount, 2);

    // The waiting reward is chosen again at each start from the tickets held: 2 tickets for a
    // player with 0, 100 coins for one with 3.
    UpdateManager& again = StartAt("1.3", 3);
    ASSERT_TRUE(again.UpdateReward()) << "not claimed yet: still waiting";
    EXPECT_EQ(again.UpdateReward()->TypeOfGift, RewardType::Coin) << "a player with tickets gets coins";
    EXPECT_EQ(again.UpdateReward()->Amount, 100);
    const int coins = Player::Instance()->Coin();
    ASSERT_TRUE(again.ClaimReward());
    EXPECT_EQ(Player::Instance()->Coin(), coins + 100);
    EXPECT_FALSE(again.UpdateReward());
    EXPECT_FALSE(again.ClaimReward()) << "claimed once";
    EXPECT_FALSE(StartAt("1.3", 3).UpdateReward()) << "nor again after a restart";
    // StartAt writes tickets but no coins, so this balance can only come from the save.
    EXPECT_EQ(Player::Instance()->Coin(), coins + 100) << "the coins were saved with the claim";
}

}  // namespace
