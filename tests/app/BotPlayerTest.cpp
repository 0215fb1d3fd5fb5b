/*
 * Runs the bot inside the full game and checks its report against the game's own state. Each test
 * brings the game to a starting point, creates the bot in the root's world and then steps frames
 * until the bot finishes or a frame limit is reached. The bot's summary is then compared with the
 * stored progress, the managers' state and the windows on screen. A later launch must be set up
 * before the bot is created, because it starts the root again.
 */
#include <gtest/gtest.h>

#include <memory>

#include "app/GameRoot.hpp"
#include "app/bot/BotPlayer.hpp"
#include "core/GamePlayManager.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/UiTree.hpp"
#include "persistence/Player.hpp"
#include "progression/AchivmentManager.hpp"
#include "progression/QuestManager.hpp"
#include "tests/support/RootFixture.hpp"
#include "ui/GUIManager.hpp"

namespace {

using State = BlockCell::State;

// The bot over the real composition root, stepped like the headless runner.
class BotPlayerTest : public testsupport::RootTest {
protected:
    void SetUp() override {
        StartRoot();
        // Counts arrivals in the deck, not tiles lying there: a tile that goes back to the board
        // and returns is counted twice. The subscription is kept in a member so that it lasts
        // through the test.
        tiles = GamePlayManager::OnBlockStateChanged.Subscribe([this](const BlockList& blocks, State state) {
            if (state == State::InDeck) intoDeck += static_cast<int>(blocks.size());
        });
    }
    bot::BotPlayer& Start(int levels) {
        auto& player = bot::BotPlayer::Create(root->world(), levels);
        player.Out = nullptr;
        return player;
    }
    // A later launch of a player at that level, its lessons behind it.
    void LaterLaunchAt(int unlocked) {
        // The preferences are written before the root starts again, so that the new launch finds
        // them.
        prefs().SetInt("play", 4);
        MarkDailyRewardTaken();
        prefs().SetInt("unlock", unlocked);
        for (const char* lesson : {"GamePlayTutorial", "HintTutorial", "ShuffleTutorial", "UndoTutorial"}) {
            prefs().SetInt(lesson, 1);
        }
        StartRoot();
    }
    // Frames until the bot is done, at most `seconds` of game time.
    void RunUntilDone(bot::BotPlayer& player, double seconds) {
        // Sixty frames make one second of game time, so 600 seconds are at most 36000 frames.
        // Reaching the limit is no failure here; callers must check Finished() themselves.
        for (int frame = 0; frame < static_cast<int>(seconds * 60) && !player.Finished(); ++frame) {
            Frame();
        }
    }

    engine::Subscription tiles;
    int intoDeck = 0;
};

TEST_F(BotPlayerTest, PlaysLevelsFromAFreshStartThroughTheScreens) {
    auto& player = Start(3);
    RunUntilDone(player, 600);
    ASSERT_TRUE(player.Finished()) << "three small levels within ten minutes of game time";
    // A stuck bot also counts as finished, so Finished() alone does not show that the levels were
    // played.
    ASSERT_FALSE(player.Stuck()) << player.StuckReason();
    const bot::BotSummary& s = player.Summary();
    ASSERT_EQ(s.levels.size(), 3u);
    EXPECT_EQ(s.levels[0].level, 1) << "a fresh start plays level 1 first";
    EXPECT_EQ(s.wins + s.losses, 3);
    EXPECT_EQ(s.start.unlocked, 1);
    // Every tile that reached the deck got there by a tap on its view, or by a perk the bot tapped.
    EXPECT_GT(intoDeck, 0);
    // One tap on a hint can bring up to three tiles into the deck, so those are taken off first.
    // With 30 arrivals and 2 hints, at least 24 taps are required; taps that moved no tile only
    // raise the count.
    EXPECT_GE(s.taps, intoDeck - 3 * s.perks[static_cast<int>(PerksType::Hint)]);
    const bot::Progress now = bot::ReadProgress();
    // A lost level unlocks nothing: two wins and one loss from a fresh start leave level 3
    // unlocked.
    EXPECT_EQ(now.unlocked, 1 + s.wins) << "each win of the unlocked level unlocks the next";
    EXPECT_EQ(now.coins, s.start.coins + s.coinsEarned - s.coinsSpent);
    int stars = 0;
    for (const auto& level : s.levels) {
        EXPECT_GT(level.seconds, 0.0);
        EXPECT_GE(level.stars, 0);
        EXPECT_LE(level.stars, 3);
        if (!level.won) {
            EXPECT_EQ(level.stars, 0);
        }
        stars += level.stars;
    }
    // The plain sum is right because each win moves on to a new level and a loss is worth no
    // stars, so no level contributes twice.
    EXPECT_EQ(now.stars, stars);
    // The run ends on the last level's window, its way on shown but not taken.
    const char* last = s.levels.back().won ? "GameUI/Windows/EndLevel" : "GameUI/Windows/LossWindow";
    engine::GameObject* window = engine::ui::FindPath(root->world(), last);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->activeInHierarchy()) << last;
}

TEST_F(BotPlayerTest, ALostLevelIsPlayedOnThroughItsSecondChanceVideo) {
    LaterLaunchAt(30);
    auto& player = Start(1);
    // Runs at once and yields the manager only when level 30 itself is in play. The instance and
    // its current level are tested first because either may still be null while the game loads;
    // after 900 frames, 15 seconds, it gives up with null.
    auto* play = [&]() -> GamePlayManager* {
        for (int frame = 0; frame < 900; ++frame) {
            auto* p = GamePlayManager::Instance();
            if (p && p->GameState() == StateOfGame::Game && p->CurrentLevel && p->CurrentLevel->LevelNumber == 30) return p;
            Frame();
        }
        return nullptr;
    }();
    ASSERT_NE(play, nullptr) << "level 30 never dealt";
    // Forces the loss directly, so the test does not depend on how well the bot plays.
    testsupport::FillTheDeck(*play);
    ASSERT_EQ(play->GameState(), StateOfGame::Loss);
    // The video comes half a second after the window asks; the bot waits for it, watches and plays on.
    bool backInPlay = false;
    for (int frame = 0; frame < 60 * 20 && !backInPlay; ++frame) {
        Frame();
        backInPlay = play->GameState() == StateOfGame::Game;
    }
    ASSERT_TRUE(backInPlay) << "the level never came back from its loss";
    EXPECT_EQ(player.Summary().secondChanceVideos, 1);
    EXPECT_EQ(player.Summary().videosWatched, 1);
    EXPECT_TRUE(player.Summary().levels.empty()) << "the attempt goes on";
    // Lost again, there is no second second chance: the attempt ends.
    testsupport::FillTheDeck(*play);
    RunUntilDone(player, 120);
    ASSERT_TRUE(player.Finished()) << player.StuckReason();
    // The count stays at one and a single level is recorded, so both losses belong to the same
    // attempt.
    EXPECT_EQ(player.Summary().secondChanceVideos, 1);
    ASSERT_EQ(player.Summary().levels.size(), 1u);
    EXPECT_FALSE(player.Summary().levels[0].won);
}

TEST_F(BotPlayerTest, LeftOnTheDailyChallengeItGoesHomeAndPlaysTheNextMainLevel) {
    LaterLaunchAt(60);
    // The menu must be the current panel and the lock overlay gone before the tap below; the
    // manager may not exist in the first frames.
    for (int frame = 0; frame < 900 && !(GUIManager::Instance() && GUIManager::Instance()->CurrentPanel() == Panels::Menu &&
                                         !GUIManager::Instance()->LockOverlayShown());
         ++frame) {
        Frame();
    }
    for (int frame = 0; frame < 150; ++frame) Frame();  // the menu's buttons come in
    ASSERT_TRUE(engine::ui::EventSystem::TapPath(root->world(), "GameUI/Panels/Menu/Features/DailyChalenge"));
    for (int frame = 0; frame < 60; ++frame) Frame();
    ASSERT_EQ(GUIManager::Instance()->CurrentPanel(), Panels::DailyChalenges);
    // The bot is created only after the challenge panel is open, so it has to find the way back to
    // the menu itself.
    auto& player = Start(1);
    // Ends a run without progress after 20 seconds with a reason, long before the 600-second
    // limit.
    player.StuckAfter = 20.0;
    RunUntilDone(player, 600);
    ASSERT_TRUE(player.Finished());
    ASSERT_FALSE(player.Stuck()) << player.StuckReason();
    ASSERT_EQ(player.Summary().levels.size(), 1u);
    EXPECT_EQ(player.Summary().levels[0].level, 60);
}

TEST_F(BotPlayerTest, BetweenLevelsTheBotClaimsWhatTheMenuBadgesSayIsReady) {
    LaterLaunchAt(45);  // past the first goal of the level achievement
    for (int frame = 0; frame < 900 && !(QuestManager::Instance() && QuestManager::Instance()->CurrentSequence()); ++frame) {
        Frame();
    }
    ASSERT_NE(QuestManager::Instance(), nullptr);
    QuestSequence& day = *QuestManager::Instance()->CurrentSequence();
    Quest& done = *day.Quests.at(2);
    // Reporting the quest's full goal as its progress makes it ready to claim without playing for
    // it.
    QuestManager::Instance()->SetQuestDatail(done.TypeOfQuest, done.Goal);
    int claimable = 0;
    for (const Achivment& a : AchivmentManager::Instance()->Achivments) claimable += a.IsClaimable() ? 1 : 0;
    ASSERT_GT(claimable, 0);
    // Taken before the bot exists, so the difference at the end consists of what it claimed.
    const int coins = Player::Instance()->Coin();

    auto& player = Start(1);
    // It plays on only once the menu holds nothing more to claim.
    for (int frame = 0; frame < 60 * 120 && !(GamePlayManager::Instance() &&
                                              GamePlayManager::Instance()->GameState() == StateOfGame::Game);
         ++frame) {
        Frame();
    }
    ASSERT_EQ(GamePlayManager::Instance()->GameState(), StateOfGame::Game) << player.StuckReason();
    const bot::BotSummary& s = player.Summary();
    EXPECT_EQ(s.quests.claimed, 1);
    EXPECT_TRUE(done.Claimed);
    EXPECT_EQ(s.quests.stars, done.StarReward().Amount);
    // Equality with this single reward also shows that the day had no stars before the claim.
    EXPECT_EQ(day.StarAmount(), done.StarReward().Amount);
    EXPECT_GE(s.achievements.claimed, claimable) << "a claimed phase may open the next one";
    for (const Achivment& a : AchivmentManager::Instance()->Achivments) EXPECT_FALSE(a.IsClaimable()) << a.Name();
    EXPECT_GT(s.achievements.coins, 0);
    // The balance must match to the coin, so any other income or spending before the level begins
    // would show up here.
    EXPECT_EQ(Player::Instance()->Coin(), coins + s.quests.coins + s.achievements.coins);
    EXPECT_EQ(GamePlayManager::Instance()->CurrentLevel->LevelNumber, 45);
}

TEST_F(BotPlayerTest, GettingStuckIsReportedWithWhatIsOnScreen) {
    auto& player = Start(1);
    player.StuckAfter = 5.0;
    // Wait for level 1's deal, then take the board away from the player.
    for (int frame = 0; frame < 600 && !(GamePlayManager::Instance() &&
                                         GamePlayManager::Instance()->GameState() == StateOfGame::Game);
         ++frame) {
        Frame();
    }
    engine::GameObject* board = engine::ui::FindPath(root->world(), "GameUI/Panels/Game/Board");
    ASSERT_NE(board, nullptr);
    // Hides the board's view while the rules still say that a level is in play. The bot therefore
    // has no tile to tap, and its report must name the Game panel and the Game state.
    board->SetActive(false);
    RunUntilDone(player, 60);
    ASSERT_TRUE(player.Finished());
    ASSERT_TRUE(player.Stuck());
    const std::string& why = player.StuckReason();
    EXPECT_NE(why.find("nothing to tap"), std::string::npos) << why;
    EXPECT_NE(why.find("panel Game"), std::string::npos) << why;
    EXPECT_NE(why.find("game state Game"), std::string::npos) << why;
    // The interrupted level is neither won nor lost, so it does not enter the summary.
    EXPECT_TRUE(player.Summary().levels.empty());
}

}  // namespace
