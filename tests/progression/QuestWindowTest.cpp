/*
 * Boots the whole game and drives the daily quest and achievement panels by tapping nodes at their
 * paths, then compares the texts and marks on screen with what the managers hold. Stars are
 * credited to the day's quest sequence at once, while the counter on the panel follows only when
 * the flying stars arrive. The quest tests therefore often check twice, right after the action and
 * again after waiting with Seconds. The day's sequence is read anew after each Boot, so no case
 * looks at the quests of the one before.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/ui/Components.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/RectTransform.hpp"
#include "persistence/Player.hpp"
#include "progression/AchivmentManager.hpp"
#include "progression/QuestManager.hpp"
#include "progression/UIAchivmentWindow.hpp"
#include "progression/UIQuestWindow.hpp"
#include "tests/support/BootedGame.hpp"
#include "ui/Strings.hpp"
#include "ui/UIBigReward.hpp"

using engine::ui::EventSystem;

namespace {

// Ends in a slash, so a node's path below the panel is appended as it stands.
constexpr const char* kQuests = "GameUI/Panels/DailyQuests/";

// The quest and achievement panels, opened and used through taps as a player would.
class QuestWindowTest : public testsupport::BootedGameTest {
protected:
    // True does not mean that the tap achieved anything: tapping a claimed quest or a veiled video
    // button also returns true.
    bool Tap(const std::string& path) { return EventSystem::TapPath(game(), path); }
    // Returns void because the ASSERT macros need it. A failed ASSERT here leaves only this
    // helper, so the calling test runs on to its own checks.
    void OpenFromMenu(const char* button, Panels panel) {
        ASSERT_TRUE(Tap(std::string("GameUI/Panels/Menu/Features/") + button));
        // The current panel is compared only after this second, which gives the menu time to hand
        // over to it.
        Seconds(1.0);
        ASSERT_EQ(GUIManager::Instance()->CurrentPanel(), panel);
    }
    std::string Text(const std::string& path) { return Node(path)->GetComponent<engine::ui::Text>()->text; }
};

// The claim is worth 5 stars: 12 + 5 = 17 passes the first phase at 15, so a single tap has to pay
// both the quest and the phase.
TEST_F(QuestWindowTest, ClaimingADoneQuestFliesItsStarsToTheCounterAndPaysTheFirstPhase) {
    Boot(30);
    // Held by reference, so the checks after the tap read the live sequence and not a copy taken
    // before it.
    QuestSequence& day = *QuestManager::Instance()->CurrentSequence();
    Quest& easy = *day.Quests.at(0);
    // Progress is set to the goal before the panel opens, so its first showing already has the
    // quest as done but not yet claimed.
    QuestManager::Instance()->SetQuestDatail(easy.TypeOfQuest, easy.Goal);
    day.AddStar(12);  // three short of the first phase
    OpenFromMenu("Quests", Panels::DailyQuests);

    EXPECT_EQ(Text(std::string(kQuests) + "Bar/Stars/Amount"), "12/50");
    EXPECT_EQ(Text(std::string(kQuests) + "Quests/Quest0/Progress/Number"),
              std::to_string(easy.Goal) + "/" + std::to_string(easy.Goal));
    EXPECT_TRUE(Node(std::string(kQuests) + "Quests/Quest0/Highlight")->activeSelf());
    EXPECT_FALSE(Node(std::string(kQuests) + "Bar/Phase0/Reached")->activeSelf());

    ASSERT_TRUE(Tap(std::string(kQuests) + "Quests/Quest0"));
    EXPECT_TRUE(easy.Claimed);
    // The sequence already holds the new total in the same moment as the tap, with no time passed.
    EXPECT_EQ(day.StarAmount(), 17);
    EXPECT_EQ(day.ClaimedPhase, QuestSequence::PhaseClaimed::PhaseOneClaimed);
    EXPECT_EQ(UIQuestWindow::Instance()->StarsShown(), 12) << "the counter moves with the flying stars, not before";
    // Long enough for the stars to land; only then may the text and the phase mark change.
    Seconds(3.0);
    EXPECT_EQ(Text(std::string(kQuests) + "Bar/Stars/Amount"), "17/50");
    EXPECT_TRUE(Node(std::string(kQuests) + "Bar/Phase0/Reached")->activeSelf());
    EXPECT_TRUE(Node(std::string(kQuests) + "Quests/Quest0/Complete")->activeSelf());
    // The reward window may already be playing or still be waiting its turn, and either one
    // counts.
    EXPECT_TRUE(UIBigReward::Instance()->InProgress() || UIBigReward::Instance()->QueuedCount() > 0)
        << "the phase's reward is shown";

    // A second tap on a claimed line pays nothing.
    Seconds(4.0);
    ASSERT_TRUE(Tap(std::string(kQuests) + "Quests/Quest0"));
    EXPECT_EQ(day.StarAmount(), 17);
}

// Both cases take the same path up to the playing video and part only in how it ends: with a
// reward and a close control, or by vanishing with neither.
TEST_F(QuestWindowTest, AWatchedVideoFliesFiveStarsFromTheButtonAndAClosedOneExplainsWhyNothingCame) {
    struct Case {
        const char* what;
        const char* adSim;
        int starsAfter;
        bool dialog;
    };
    const Case cases[] = {
        {"watched to its end", "", 5, false},
        {"closed half-way", "skip=1", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set before Boot, so that the game starts up with this ad behaviour.
        adSim = c.adSim;
        prefs().DeleteAll();  // a fresh day of quests each time
        Boot(30);
        QuestSequence& day = *QuestManager::Instance()->CurrentSequence();
        // Starting from zero lets starsAfter be compared as a plain total further down.
        ASSERT_EQ(day.StarAmount(), 0);
        OpenFromMenu("Quests", Panels::DailyQuests);
        // Asked for as the panel opened; the network answered half a second later.
        ASSERT_TRUE(Node(std::string(kQuests) + "Video")->activeInHierarchy());
        EXPECT_FALSE(Node(std::string(kQuests) + "Video/Lock")->activeSelf()) << "a ready video is not veiled";
        EXPECT_EQ(Text(std::string(kQuests) + "Video/Reward/Amount"), "+5");

        ASSERT_TRUE(Tap(std::string(kQuests) + "Video"));
        Seconds(0.2);
        ASSERT_TRUE(Node("AdPlayback/Video")->activeInHierarchy()) << "the video plays over the panel";
        // Watched, the close control comes with the reward; given up, the video goes by itself.
        engine::GameObject* video = Node("AdPlayback/Video");
        engine::GameObject* close = Node("AdPlayback/Video/Close");
        // Runs until the close control appears or the video goes away. The cap of 420 frames keeps
        // a stuck video from hanging the test.
        for (int i = 0; i < 60 * 7 && video->activeInHierarchy() && !close->activeInHierarchy(); ++i) Frame();
        if (close->activeInHierarchy()) {
            ASSERT_TRUE(Tap("AdPlayback/Video/Close"));
        }
        // Two frames are enough for the video to go and the stars to be credited, yet too few for
        // a flying star to reach the counter, which must still show 0 below.
        Frame();
        Frame();
        EXPECT_FALSE(video->activeInHierarchy());
        EXPECT_EQ(day.StarAmount(), c.starsAfter);
        EXPECT_EQ(UIQuestWindow::Instance()->StarsShown(), 0) << "the counter moves with the flying stars, not before";
        Seconds(3.0);
        EXPECT_EQ(Text(std::string(kQuests) + "Bar/Stars/Amount"), std::to_string(c.starsAfter) + "/50");
        // Only the video given up half-way may leave a dialog behind; the watched one must not
        // explain anything.
        EXPECT_EQ(OpenDialogText(), c.dialog ? Strings::Get("dialog.quest_video_not_watched") : "");
        EXPECT_TRUE(Notices().empty());
    }
}

// Each network holds one video; the panel offers the next until the day's three are used.
TEST_F(QuestWindowTest, EachWatchedVideoAsksForTheNextUntilTheDaysThreeAreUsed) {
    Boot(30);
    QuestSequence& day = *QuestManager::Instance()->CurrentSequence();
    OpenFromMenu("Quests", Panels::DailyQuests);
    // Counts from 1 so that the expected total is simply 5 * watched: 5, 10, then 15.
    for (int watched = 1; watched <= 3; ++watched) {
        SCOPED_TRACE("video " + std::to_string(watched));
        ASSERT_FALSE(Node(std::string(kQuests) + "Video/Lock")->activeSelf()) << "a video is ready again";
        ASSERT_TRUE(Tap(std::string(kQuests) + "Video"));
        Seconds(0.2);
        engine::GameObject* video = Node("AdPlayback/Video");
        engine::GameObject* close = Node("AdPlayback/Video/Close");
        // Each video is watched to its end here, so the close control is the only way out of the
        // loop besides the frame cap.
        for (int i = 0; i < 60 * 7 && !close->activeInHierarchy(); ++i) Frame();
        ASSERT_TRUE(Tap("AdPlayback/Video/Close"));
        // This wait serves two ends: the stars land, and the next video gets time to become ready
        // for the lock check that opens the next round.
        Seconds(3.0);
        EXPECT_FALSE(video->activeInHierarchy());
        EXPECT_EQ(day.StarAmount(), 5 * watched);
    }
    EXPECT_TRUE(Node(std::string(kQuests) + "Video/Lock")->activeSelf()) << "a fourth video is not offered today";
}

// The button is veiled for two separate reasons, no video to play or no running day of quests, and
// the player gets the same notice for both.
TEST_F(QuestWindowTest, WithNoVideoToWatchTheVideoButtonIsVeiledAndSaysSo) {
    struct Case {
        const char* what;
        const char* adSim;
        std::int64_t later;  // seconds the clock moves on after the panel opened
    };
    // 86400 seconds are 24 hours, which carries the clock past the day the quests were made for.
    const Case cases[] = {
        {"no network has a video", "fill=0", 0},
        {"the day's quests are over", "", 86400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        adSim = c.adSim;
        prefs().DeleteAll();
        Boot(30);
        OpenFromMenu("Quests", Panels::DailyQuests);
        // Moved while the panel is open, so the quests run out after the panel has looked at them
        // once. With 0 the clock stays put.
        wallClock.Advance(c.later);
        // Reopened, so the panel looks again.
        PressBack();
        Seconds(1.0);
        OpenFromMenu("Quests", Panels::DailyQuests);
        EXPECT_TRUE(Node(std::string(kQuests) + "Video/Lock")->activeSelf());
        // The veil does not swallow the tap: the button still takes it and answers with a notice
        // instead of a video.
        ASSERT_TRUE(Tap(std::string(kQuests) + "Video"));
        Seconds(0.2);
        EXPECT_FALSE(Node("AdPlayback/Video")->activeInHierarchy());
        // Comparing the whole list also proves that the notice came exactly once.
        EXPECT_EQ(Notices(), std::vector<std::string>{Strings::Get("alert.ad_not_ready")});
        // The sequence is fetched here and not kept from before the clock moved.
        EXPECT_EQ(QuestManager::Instance()->CurrentSequence()->StarAmount(), 0);
    }
}

// Checks the order of the cards first, then claims from the top one, which has to be claimable at
// this level for the rest to mean anything.
TEST_F(QuestWindowTest, TheAchievementListShowsTheMostAdvancedFirstAndAClaimPaysAndMovesOn) {
    Boot(45);
    OpenFromMenu("Achivments", Panels::Achivments);
    auto* panel = UIAchivmentWindow::Instance();
    ASSERT_NE(panel, nullptr);
    const auto shown = panel->ShownOrder();
    // Every achievement must have its card, claimed or not.
    ASSERT_EQ(shown.size(), AchivmentManager::Instance()->Achivments.size());
    // Starts at 1 because each card is compared with the one before it.
    for (std::size_t i = 1; i < shown.size(); ++i) {
        const Achivment& a = *shown[i - 1]->achivment();
        const Achivment& b = *shown[i]->achivment();
        // Progress orders the cards only within the completed or the uncompleted group, so a pair
        // that straddles the two is passed over.
        if (a.IsCompleted() == b.IsCompleted()) {
            EXPECT_GE(a.Progress(), b.Progress()) << "card " << i;
        }
    }
    UIAchivmentCard& top = *shown.front();
    ASSERT_TRUE(top.achivment()->IsClaimable());
    ASSERT_TRUE(top.ClaimButton->activeInHierarchy());
    // Coins and reward are read before the tap, since a claim moves the card on and CurrentPhase
    // may then be another phase with another reward.
    const int coins = Player::Instance()->Coin();
    const int reward = top.achivment()->CurrentPhase().Reward;
    // Cards are copies of one part under one parent: tap this one where it stands.
    const auto centre = top.ClaimButton->GetComponent<engine::ui::RectTransform>()->WorldRect().Center();
    ASSERT_TRUE(EventSystem::Tap(game(), centre));
    EXPECT_EQ(Player::Instance()->Coin(), coins + reward);
    // Phase 0 is the one just claimed, and the first star on the card stands for it.
    EXPECT_TRUE(top.achivment()->Phase(0).Claimed());
    EXPECT_TRUE(top.Stars[0]->activeSelf());
}

}  // namespace
