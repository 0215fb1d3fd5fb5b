/*
 * Runs quests and achievements inside the game's real composition root, from drawing the five
 * daily quests to paying the star phases. Boot writes the preferences and starts the root, and a
 * second Boot in a test is a restart. The counting tests replace the drawn list with one that
 * holds a quest of every action, trigger the actions and compare the counters; the phase tests
 * plant finished quests or stored stars and watch the perk charges. Instances and quest pointers
 * belong to the latest start, so they are fetched again after a Boot.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/DeckManager.hpp"
#include "core/GamePlayManager.hpp"
#include "core/PerkManager.hpp"
#include "persistence/DataStore.hpp"
#include "persistence/Player.hpp"
#include "progression/AchivmentManager.hpp"
#include "progression/CustomizeManager.hpp"
#include "progression/DailyChalengeManager.hpp"
#include "progression/DailyLevel.hpp"
#include "progression/DailyRewardManager.hpp"
#include "progression/DailyWheelManager.hpp"
#include "progression/QuestManager.hpp"
#include "store/ShopManager.hpp"
#include "tests/support/RootFixture.hpp"
#include "ui/Strings.hpp"

namespace {

using T = AchivmnetAndQuestType;

// Quests and achievements as the real composition root builds them, over the
// authored catalogues.
class QuestTest : public testsupport::RootTest {
protected:
    // The level has to be in the preferences before the root starts, because the first frame loads
    // it and a draw leaves out actions that the level does not open yet.
    void Boot(int unlocked) {
        prefs().SetInt("play", 4);
        prefs().SetInt("unlock", unlocked);
        StartRoot();
        Frame();  // the store loads, the managers start, the game-start event runs
    }
    QuestManager& quests() { return *QuestManager::Instance(); }
    QuestSequence& sequence() { return *QuestManager::Instance()->CurrentSequence(); }
    int Charges(PerksType type) { return PerkManager::Instance()->GetPerkWithType(type)->ChargeCount(); }

    // A sequence holding one quest of every action, with goals nothing reaches.
    std::vector<Quest> everyAction;
    // The sequence receives plain pointers into everyAction, so that vector is a member and
    // outlives this call. The pointers are taken in a second loop because emplace_back may move
    // the elements while the vector grows.
    void UseEveryActionSequence() {
        everyAction.clear();
        for (int i = 0; i < kAchivmnetAndQuestTypeCount; ++i) everyAction.emplace_back(static_cast<T>(i), 100000, 0);
        std::vector<Quest*> list;
        for (Quest& q : everyAction) list.push_back(&q);
        quests().SetSequence(list, wallClock.LocalEpochSeconds(), 0, 0);
    }
    // Gives -1 when the sequence has no quest of this type. Two such results differ by 0, so a row
    // expecting no change proves something only with the type present, which
    // UseEveryActionSequence ensures.
    int QuestAmount(T type) {
        for (Quest* q : sequence().Quests) {
            if (q->TypeOfQuest == type) return q->Amount;
        }
        return -1;
    }
    // Returns the count of the first achievement of this type, or -1 if there is none. Callers
    // compare two readings, so the count need not start at zero.
    int AchievementCount(T type) {
        for (const Achivment& a : AchivmentManager::Instance()->Achivments) {
            if (a.Type == type) return a.Number();
        }
        return -1;
    }
};

TEST_F(QuestTest, ADrawHoldsFiveActionsThePlayerCanDoNowTwoEasyTwoNormalOneHard) {
    struct Case {
        int unlocked;
        std::set<T> never;
    };
    // The higher the level, the fewer actions are barred: seven at 3, four at 10, and at 30 just
    // the daily level, which the draws at 60 must then contain.
    const Case kCases[] = {
        {3, {T::HintUse, T::PerkUse, T::ShuffleUse, T::UndoUse, T::PassDailyLevel, T::GetDailyWheel,
             T::UnlockBackground}},
        {10, {T::UndoUse, T::PassDailyLevel, T::GetDailyWheel, T::UnlockBackground}},
        {30, {T::PassDailyLevel}},
    };
    std::set<T> seenAt60;
    for (const Case& c : kCases) {
        Boot(c.unlocked);
        // A draw is random, so one good result shows little; 200 per level give a barred action or
        // a repeated type many chances to turn up.
        for (int draw = 0; draw < 200; ++draw) {
            const auto drawn = quests().DrawQuests();
            ASSERT_EQ(drawn.size(), 5u) << "level " << c.unlocked;
            std::set<T> types;
            for (std::size_t i = 0; i < drawn.size(); ++i) {
                types.insert(drawn[i]->TypeOfQuest);
                EXPECT_FALSE(c.never.count(drawn[i]->TypeOfQuest))
                    << "level " << c.unlocked << " drew " << AchivmnetAndQuestTypeName(drawn[i]->TypeOfQuest);
                const auto want = i < 2 ? Quest::Hardness::Easy : i < 4 ? Quest::Hardness::Normal : Quest::Hardness::Hard;
                EXPECT_EQ(drawn[i]->HardnessOfQuest, want) << "slot " << i;
                EXPECT_EQ(drawn[i]->Amount, 0);
                EXPECT_FALSE(drawn[i]->Claimed);
            }
            EXPECT_EQ(types.size(), 5u) << "two quests of one action";
        }
    }
    Boot(60);
    // Here an action has to appear, which no single draw promises, so the types of 400 draws are
    // pooled.
    for (int draw = 0; draw < 400; ++draw) {
        for (Quest* q : quests().DrawQuests()) seenAt60.insert(q->TypeOfQuest);
    }
    EXPECT_TRUE(seenAt60.count(T::PassDailyLevel)) << "the daily challenge's quests come once it is open";
}

TEST_F(QuestTest, ANewDayDrawsANewListAndARestartTheSameDayKeepsProgress) {
    Boot(20);
    ASSERT_EQ(sequence().Quests.size(), 5u);
    // Rounds down to the start of the local day. For example, 936000 s is day 10 at 20:00; 936000
    // % 86400 = 72000, which leaves 864000.
    const std::int64_t midnight = wallClock.LocalEpochSeconds() - wallClock.LocalEpochSeconds() % 86400;
    EXPECT_EQ(sequence().StartTime, midnight);
    Quest* first = sequence().Quests[0];
    const T type = first->TypeOfQuest;
    first->ChangeAmount(1);
    quests().SetQuestDatail(type, 0);  // saves
    const std::string before = QuestExtention::Description(*first);
    DataStore::Instance()->SaveDatas();

    // This stays on the same day only if the test clock starts before 18:00; the 24 hours added
    // later then land on the day right after.
    wallClock.Advance(6 * 3600);  // later the same day
    Boot(20);
    ASSERT_EQ(sequence().Quests.size(), 5u);
    EXPECT_EQ(sequence().Quests[0]->TypeOfQuest, type);
    EXPECT_EQ(sequence().Quests[0]->Amount, 1);
    EXPECT_EQ(sequence().StartTime, midnight);

    wallClock.Advance(24 * 3600);  // the next day
    Boot(20);
    EXPECT_EQ(sequence().StartTime, midnight + 86400);
    for (Quest* q : sequence().Quests) EXPECT_EQ(q->Amount, 0);
    (void)before;
}

TEST_F(QuestTest, EachRealActionCountsOnceInQuestsAndAchievements) {
    Boot(45);
    UseEveryActionSequence();
    Player& player = *Player::Instance();
    // The rows run in order in one world and build on each other: the second unlock of 46 and the
    // second win of the daily level must count nothing because the first already did. Quest and
    // achievement have separate lists because they can differ, as with the second board: 2 in the
    // quest, 1 in the achievement. A type that a row does not list is not checked.
    struct Row {
        const char* action;
        std::function<void()> produce;
        std::vector<std::pair<T, int>> quest;        // expected change in the quest of that action
        std::vector<std::pair<T, int>> achievement;  // expected change in the achievement
    };
    const std::vector<Row> kRows = {
        {"30 coins from a chest", [&] { player.AddCoin(30, false); }, {{T::GetCoin, 30}}, {{T::GetCoin, 30}}},
        {"paying 10 coins", [&] { player.Pay(10); }, {{T::GetCoin, 0}}, {{T::GetCoin, 0}}},
        {"a new level unlocked", [&] { player.ChangeUnlockLevel(46); }, {{T::PassLevel, 1}}, {{T::PassLevel, 1}}},
        {"an unlock that unlocks nothing", [&] { player.ChangeUnlockLevel(46); }, {{T::PassLevel, 0}},
         {{T::PassLevel, 0}}},
        {"the extra slot", [] { DeckManager::OnDeckUnlock.Invoke(); }, {{T::MoreSlotUse, 1}}, {{T::MoreSlotUse, 1}}},
        {"a match", [] { GamePlayManager::OnMatchMade.Invoke({}); }, {{T::MadeMatch, 1}}, {{T::MadeMatch, 1}}},
        {"a Hint",
         [] { PerkManager::OnPerkActived.Invoke(PerkManager::Instance()->GetPerkWithType(PerksType::Hint)); },
         {{T::HintUse, 1}, {T::PerkUse, 1}, {T::UndoUse, 0}},
         {{T::HintUse, 1}, {T::PerkUse, 1}, {T::UndoUse, 0}}},
        {"a purchase of 500 coins",
         [] {
             IAP pack;
             pack.CoinAmount = 500;
             pack.SetBasicData();
             ShopManager::OnIAPClaimed.Invoke(pack);
         },
         {{T::GoShopping, 500}},
         {{T::GoShopping, 500}}},
        {"the shop's free gift of 20 coins", [] { ShopManager::OnFreeGiftClaimed.Invoke(Reward(RewardType::Coin, 20)); },
         {{T::GoShopping, 20}, {T::OpenChest, 1}},
         {{T::GoShopping, 20}, {T::OpenChest, 1}}},
        {"today's daily level won", [] { DailyChalengeManager::Instance()->Today->Complete(false); },
         {{T::PassDailyLevel, 1}},
         {{T::PassDailyLevel, 1}}},
        {"today's daily level won again", [] { DailyChalengeManager::Instance()->Today->Complete(false); },
         {{T::PassDailyLevel, 0}},
         {{T::PassDailyLevel, 0}}},
        {"a spin of the wheel",
         [] {
             auto* wheel = DailyWheelManager::Instance();
             wheel->ClaimReward(wheel->GetRewardIndex());
         },
         {{T::GetDailyWheel, 1}},
         {{T::GetDailyWheel, 1}}},
        {"the daily gift", [] { ASSERT_TRUE(DailyRewardManager::Instance()->ClaimToday()); },
         {{T::OpenChest, 1}},
         {{T::OpenChest, 1}}},
        {"a second board bought",
         [&] {
             // Coins first, so that the purchase does not fail for want of money; the row does not
             // look at the coin counters. A failed ASSERT here leaves just the lambda, and the
             // counters are still compared.
             player.AddCoin(100000, false);
             auto boards = CustomizeManager::Instance()->GetCustomesWithType(Custom::CustomeType::BoardBackground);
             ASSERT_GE(boards.size(), 2u);
             ASSERT_TRUE(boards[1]->Buy());
         },
         {{T::UnlockBackground, 2}},
         {{T::UnlockBackground, 1}}},
        {"an Undo",
         [] { PerkManager::OnPerkActived.Invoke(PerkManager::Instance()->GetPerkWithType(PerksType::Undo)); },
         {{T::UndoUse, 1}, {T::PerkUse, 1}, {T::HintUse, 0}},
         {{T::UndoUse, 1}, {T::PerkUse, 1}, {T::HintUse, 0}}},
    };
    for (const Row& row : kRows) {
        std::vector<int> questBefore, achievementBefore;
        for (auto [t, _] : row.quest) questBefore.push_back(QuestAmount(t));
        for (auto [t, _] : row.achievement) achievementBefore.push_back(AchievementCount(t));
        row.produce();
        for (std::size_t i = 0; i < row.quest.size(); ++i) {
            EXPECT_EQ(QuestAmount(row.quest[i].first) - questBefore[i], row.quest[i].second)
                << row.action << ": quest " << AchivmnetAndQuestTypeName(row.quest[i].first);
        }
        for (std::size_t i = 0; i < row.achievement.size(); ++i) {
            EXPECT_EQ(AchievementCount(row.achievement[i].first) - achievementBefore[i], row.achievement[i].second)
                << row.action << ": achievement " << AchivmnetAndQuestTypeName(row.achievement[i].first);
        }
    }
}

TEST_F(QuestTest, AThreeStarWinCountsItsStarsAndAllThreeWinKindsOnce) {
    Boot(45);
    UseEveryActionSequence();
    auto* game = GamePlayManager::Instance();
    const int threeBefore = AchievementCount(T::WinWith3Stars);
    game->StartTheGame();
    ASSERT_NE(game->CurrentLevel, nullptr);
    Level& level = *game->CurrentLevel;
    // Wins with a full bar; whoever cashes the stars first, they count once.
    game->RemainingBar = 1.0f;
    // Cashed by hand before the game reaches Complete, which must not add them a second time: 3
    // stars, not 6.
    level.ConvertStarToCoin(3);
    game->ChangeGameState(StateOfGame::Complete);
    EXPECT_EQ(QuestAmount(T::GetStars), 3);
    EXPECT_EQ(QuestAmount(T::WinWith3Stars), 1);
    EXPECT_EQ(QuestAmount(T::WinWithMoreThan2Stars), 1);
    EXPECT_EQ(QuestAmount(T::WinWithMoreThan1Stars), 1);
    EXPECT_EQ(AchievementCount(T::WinWith3Stars), threeBefore + 1);
}

TEST_F(QuestTest, PhasesPayOnceEachInOrderAlsoAcrossARestartAndStarsStopAtFifty) {
    Boot(20);
    const int hint = Charges(PerksType::Hint), undo = Charges(PerksType::Undo);
    // Goal 1 with progress 1 makes each quest finished and ready to claim. The first keeps its
    // default hardness, which pays 5 stars. The vector must not grow later, as the sequence points
    // into it.
    std::vector<Quest> three = {Quest(T::MadeMatch, 1, 1), Quest(T::GetCoin, 1, 1), Quest(T::GetStars, 1, 1)};
    three[1].HardnessOfQuest = Quest::Hardness::Normal;
    three[2].HardnessOfQuest = Quest::Hardness::Hard;
    quests().SetSequence({&three[0], &three[1], &three[2]}, sequence().StartTime, 0, 0);
    for (Quest& q : three) q.Claim({0, 0});
    EXPECT_EQ(sequence().StarAmount(), 35);  // 5 + 10 + 20
    EXPECT_EQ(sequence().ClaimedPhase, QuestSequence::PhaseClaimed::PhaseTwoClaimed);
    EXPECT_EQ(Charges(PerksType::Hint), hint + 1);
    three[0].Claim({0, 0});  // paid already
    EXPECT_EQ(sequence().StarAmount(), 35);

    // 35 + 40 would be 75, but the total stops at 50. Getting there pays the Undo, and the 5 more
    // stars below pay nothing again.
    sequence().AddStar(40);
    EXPECT_EQ(sequence().StarAmount(), 50);
    EXPECT_EQ(Charges(PerksType::Undo), undo + 1);
    sequence().AddStar(5);
    EXPECT_EQ(Charges(PerksType::Hint), hint + 1);
    EXPECT_EQ(Charges(PerksType::Undo), undo + 1);
}

TEST_F(QuestTest, APhaseReachedButUnpaidWhenTheGameStoppedIsPaidAtTheNextStartOnlyOnce) {
    // Written by a game killed between the stars and the payout: 32 stars, only phase 1 paid.
    const std::int64_t midnight = wallClock.LocalEpochSeconds() - wallClock.LocalEpochSeconds() % 86400;
    // Stores today's midnight, so the start keeps this list instead of drawing a new one. It
    // leaves QuestClaimedPhase alone, which lets the caller set that key or delete it.
    auto storeList = [&] {
        prefs().SetInt("QuestTime", static_cast<int>(midnight));
        for (int i = 0; i < 5; ++i) prefs().SetInt("Quest" + std::to_string(i), i);
        prefs().SetInt("QuestSequenceStars", 32);
    };
    storeList();
    prefs().SetInt("QuestClaimedPhase", 1);
    // Two stored charges plus the one still owed for phase two make the 3 expected below.
    prefs().SetInt("Hint", 2);
    Boot(20);
    const int hint = 3;
    EXPECT_EQ(Charges(PerksType::Hint), hint) << "the second phase's Hint was lost";
    EXPECT_EQ(sequence().ClaimedPhase, QuestSequence::PhaseClaimed::PhaseTwoClaimed);
    // The save must carry the paid phase along with the new charge, or the next start would pay
    // the Hint again.
    DataStore::Instance()->SaveDatas();
    Boot(20);
    EXPECT_EQ(Charges(PerksType::Hint), hint) << "paid again on the second start";

    // A store from before the paid phase was kept: the reached phases count as paid.
    prefs().DeleteKey("QuestClaimedPhase");
    storeList();
    Boot(20);
    EXPECT_EQ(sequence().ClaimedPhase, QuestSequence::PhaseClaimed::PhaseTwoClaimed);
    EXPECT_EQ(Charges(PerksType::Hint), hint);
}

TEST_F(QuestTest, ALevelQuestReadsAsTheLevelToReach) {
    Boot(12);
    // Goal 3 with progress 1 leaves 2 levels to go from level 12, so the text names 12 + 2 = 14.
    Quest quest(T::PassLevel, 3, 1);
    EXPECT_EQ(QuestExtention::Description(quest), Strings::Format("quest.pass_level", {"14"}));
    Quest coins(T::GoShopping, 100, 0);
    EXPECT_EQ(QuestExtention::Description(coins), Strings::Format("quest.go_shopping", {"100"}));
    // A type outside the named actions has to get the general text rather than fail.
    Quest unknown(static_cast<T>(99), 1, 0);
    EXPECT_EQ(QuestExtention::Description(unknown), Strings::Get("quest.unknown"));
}

TEST_F(QuestTest, ACatalogueThatCannotFillFiveSlotsOrHasABadEntryIsRefused) {
    // 2147483648 is one above the largest 32-bit int. The last list holds two easy quests, which
    // leaves the two normal slots and the hard one empty.
    const char* kBad[] = {
        "",
        "[]",
        R"({"quests": [], "extra": 1})",
        R"({"quests": [{"type": "MadeMatch", "goal": 0, "hardness": "Easy"}]})",
        R"({"quests": [{"type": "Dance", "goal": 1, "hardness": "Easy"}]})",
        R"({"quests": [{"type": "MadeMatch", "goal": 1, "hardness": "Tough"}]})",
        R"({"quests": [{"type": "MadeMatch", "goal": 2147483648, "hardness": "Easy"}]})",
        R"({"quests": [{"type": "MadeMatch", "goal": 1}]})",
        // Well formed, but a new player's pools cannot fill the slots.
        R"({"quests": [{"type": "MadeMatch", "goal": 1, "hardness": "Easy"},
                       {"type": "GetCoin", "goal": 1, "hardness": "Easy"}]})",
    };
    for (const char* text : kBad) {
        const auto parsed = QuestManager::Parse(text);
        EXPECT_FALSE(parsed.ok()) << text;
        EXPECT_TRUE(parsed.quests.empty());
    }
}

}  // namespace
