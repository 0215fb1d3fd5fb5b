/*
 * Plays the tutorial lessons through the real game, from the stored progress to the tap that
 * closes a lesson. The tests write preferences first, since the boot reads them, then boot and
 * step frames until a lesson shows. After that they tap nodes by path or move a tile by hand, and
 * compare the lesson manager, the perks' charges and the stored flags. Lessons wait in a queue:
 * when one closes, the next one waiting takes its place.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "app/GameRoot.hpp"
#include "app/Scenarios.hpp"
#include "core/GUIPerkButton.hpp"
#include "core/GamePlayManager.hpp"
#include "core/GameRules.hpp"
#include "core/PerkDataFile.hpp"
#include "core/PerkManager.hpp"
#include "core/Tutorial.hpp"
#include "core/TutorialManager.hpp"
#include "core/TutorialPerk.hpp"
#include "core/TutorialSaveManager.hpp"
#include "engine/Time.hpp"
#include "engine/ui/Components.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiTree.hpp"
#include "persistence/Player.hpp"
#include "tests/support/RootFixture.hpp"
#include "ui/UIManager.hpp"

using engine::ui::EventSystem;
using engine::ui::FindPath;

namespace {

// Prefix of the lesson paths, so a test names only the lesson and the node below it.
const std::string kLessons = "GameUI/Tutorials/";

// The level a perk unlocks at, as the game's content sets it.
int UnlockOf(PerksType type) {
    // The first entry of the type wins, and 0 comes back when the content has none. Reading the
    // level from the content keeps the tests valid when the unlock levels are changed there.
    for (const PerkData& data :
         PerkDataFile::Load(GameRoot::DefaultContentDirectory() / "perks.json", GameRules::kMaxLevel)) {
        if (data.Type == type) return data.UnlockLevel;
    }
    return 0;
}

// The lessons as the real composition root builds them, from a first launch
// that goes straight into the level of the highest unlocked number.
class TutorialFlowTest : public testsupport::RootTest {
protected:
    // The assertion on the manager guards Lessons(), which dereferences it without a check.
    void Boot() {
        StartRoot();
        RunStartup();
        ASSERT_NE(TutorialManager::Instance(), nullptr);
    }
    void RunFor(double seconds) {
        // The small allowance absorbs rounding: if the summed frame times end a hair below the
        // target, the loop does not run one frame more.
        const double until = engine::Time::RealTime() + seconds - 1e-9;
        while (engine::Time::RealTime() < until) Frame();
    }
    // Runs until the panel's opening routine asks for its lessons and one shows.
    Tutorial* WaitForLesson(double seconds = 6.0) {
        // Gives up after the set time of the real-time clock and then returns null, which one test
        // uses to show that no lesson comes.
        const double until = engine::Time::RealTime() + seconds;
        while (!Lessons().InProgressTutorial() && engine::Time::RealTime() < until) Frame();
        return Lessons().InProgressTutorial();
    }
    TutorialManager& Lessons() { return *TutorialManager::Instance(); }
    // A node that does not exist counts as not shown, and so does an active node under an inactive
    // parent. A mistyped path would therefore satisfy an EXPECT_FALSE.
    bool Shown(const std::string& lesson) {
        auto* node = FindPath(root->world(), kLessons + lesson);
        return node && node->activeInHierarchy();
    }
    // The perk must exist, as the pointer is followed unchecked.
    Perk& PerkOf(PerksType type) { return *PerkManager::Instance()->GetPerkWithType(type); }
    // The first tile on the board that can be touched, or an empty pointer when there is none;
    // callers assert on it before they use it.
    std::shared_ptr<BlockCell> TouchableTile() {
        for (auto& tile : GamePlayManager::Instance()->GetBlocks(BlockCell::State::InPuzzle)) {
            if (tile->IsTouchAbleInPuzzle()) return tile;
        }
        return nullptr;
    }
    // Marks lessons as done in an earlier run. Call it before Boot, so that the load pass finds
    // the flags.
    void FinishedBefore(std::initializer_list<const char*> keys) {
        for (const char* key : keys) prefs().SetInt(key, 1);
    }
};

TEST_F(TutorialFlowTest, TheFirstLevelShowsOnlyHowToPlayWhoseCloseWorksAfterFourRealSeconds) {
    Boot();
    Tutorial* lesson = WaitForLesson();
    ASSERT_NE(lesson, nullptr) << "the panel never asked for its lessons";
    EXPECT_EQ(lesson->TutorialType, Tutorials::GamePlayTutorial);
    EXPECT_EQ(Lessons().WaitingCount(), 0u);
    for (const char* other : {"HintTutorial", "ShuffleTutorial", "UndoTutorial"}) EXPECT_FALSE(Shown(other)) << other;
    EXPECT_FALSE(Shown("GamePlayTutorial/SkipText"));

    // The first tap falls at about 3.8 seconds and must be ignored; 0.3 more brings the lesson to
    // about 4.1, past its four seconds, and the same tap then closes it.
    RunFor(3.8);
    ASSERT_TRUE(EventSystem::TapPath(root->world(), kLessons + "GamePlayTutorial/Frame"));
    EXPECT_TRUE(Shown("GamePlayTutorial")) << "closed before its four seconds";
    RunFor(0.3);
    EXPECT_TRUE(Shown("GamePlayTutorial/SkipText"));
    ASSERT_TRUE(EventSystem::TapPath(root->world(), kLessons + "GamePlayTutorial/Frame"));
    EXPECT_FALSE(Shown("GamePlayTutorial"));
    EXPECT_EQ(Lessons().InProgressTutorial(), nullptr);
    // The default of -1 keeps a flag that was never written apart from one stored as 0.
    EXPECT_EQ(prefs().GetInt("GamePlayTutorial", -1), 1);

    // Undo is still locked on level 1: a tile entering the hand asks for nothing.
    auto tile = TouchableTile();
    ASSERT_TRUE(tile);
    GamePlayManager::Instance()->ChangeBlockState(tile, BlockCell::State::InDeck);
    EXPECT_EQ(Lessons().InProgressTutorial(), nullptr);
    EXPECT_EQ(Lessons().WaitingCount(), 0u);
}

TEST_F(TutorialFlowTest, HintComesBeforeShuffleGivesOneChargeAndItsRingPressesTheHintButton) {
    // The higher of the two unlock levels opens both perks, whichever the content unlocks first.
    prefs().SetInt("unlock", std::max(UnlockOf(PerksType::Hint), UnlockOf(PerksType::Shuffle)));
    FinishedBefore({"GamePlayTutorial"});
    Boot();
    Tutorial* lesson = WaitForLesson();
    ASSERT_NE(lesson, nullptr);
    ASSERT_EQ(lesson->TutorialType, Tutorials::HintTutorial);
    EXPECT_EQ(Lessons().WaitingCount(), 1u) << "Shuffle waits for Hint";
    EXPECT_FALSE(Shown("ShuffleTutorial"));
    EXPECT_EQ(PerkOf(PerksType::Hint).ChargeCount(), 1);
    EXPECT_EQ(PerkOf(PerksType::Shuffle).ChargeCount(), 0);

    // The ring lies over the Hint button, at its size.
    auto* hint = dynamic_cast<TutorialPerk*>(lesson);
    ASSERT_NE(hint, nullptr);
    ASSERT_NE(hint->PerkButton, nullptr);
    const auto button = hint->PerkButton->gameObject().GetComponent<engine::ui::RectTransform>()->WorldRect();
    const auto ring = hint->Highlight->GetComponent<engine::ui::RectTransform>()->WorldRect();
    // Half a unit of tolerance leaves room for float rounding in the layout.
    EXPECT_NEAR(ring.Center().x, button.Center().x, 0.5f);
    EXPECT_NEAR(ring.Center().y, button.Center().y, 0.5f);
    EXPECT_NEAR(ring.width, button.width, 0.5f);
    // The button lies under the dimming: the ring carries its likeness, the badge whole over the ring.
    const std::string spot = kLessons + "HintTutorial/Highlight/Spot";
    ASSERT_TRUE(Shown("HintTutorial/Highlight/Spot"));
    EXPECT_EQ(FindPath(root->world(), spot + "/Icon")->GetComponent<engine::ui::Image>()->picture,
              hint->PerkButton->Icon->picture);
    ASSERT_TRUE(Shown("HintTutorial/Highlight/Spot/Charge/Count"));
    EXPECT_EQ(FindPath(root->world(), spot + "/Charge/Count")->GetComponent<engine::ui::Text>()->text, "1");
    auto* highlight = FindPath(root->world(), kLessons + "HintTutorial/Highlight");
    const auto& drawn = highlight->children();
    // Position among the children, where a later child is drawn over an earlier one. A name not
    // found gives the list's size, which would pass the comparison below; Spot was already
    // asserted to be shown above.
    const auto at = [&](const char* name) {
        return std::find_if(drawn.begin(), drawn.end(), [&](const auto& c) { return c->name() == name; }) - drawn.begin();
    };
    EXPECT_GT(at("Spot"), at("Ring")) << "the badge is drawn over the ring";

    // Noted before the tap, to show that the perk was paid for with the free charge and not with
    // coins.
    const int coins = prefs().GetInt("coin", 0);
    ASSERT_TRUE(EventSystem::TapPath(root->world(), kLessons + "HintTutorial/Highlight"));
    EXPECT_TRUE(PerkOf(PerksType::Hint).IsActive()) << "the ring pressed the Hint button";
    EXPECT_EQ(PerkOf(PerksType::Hint).ChargeCount(), 0) << "the free charge paid for it";
    EXPECT_EQ(prefs().GetInt("coin", 0), coins);
    EXPECT_FALSE(Shown("HintTutorial"));
    EXPECT_EQ(prefs().GetInt("HintTutorial", -1), 1);

    // No frame runs between the tap and these checks, so the next lesson must start, with its
    // charge, while the first one closes.
    ASSERT_NE(Lessons().InProgressTutorial(), nullptr);
    EXPECT_EQ(Lessons().InProgressTutorial()->TutorialType, Tutorials::ShuffleTutorial);
    EXPECT_TRUE(Shown("ShuffleTutorial"));
    EXPECT_EQ(PerkOf(PerksType::Shuffle).ChargeCount(), 1);
    RunFor(0.5);
    // Hint pulled a whole triple from the board through the hand.
    EXPECT_EQ(GamePlayManager::Instance()->GetBlocks(BlockCell::State::Solved).size(), 3u);
    // The content decides whether Undo is open at this level, so the check applies only while it
    // is locked.
    if (UnlockOf(PerksType::Undo) > Player::Instance()->UnlockedLevel()) {
        EXPECT_EQ(Lessons().WaitingCount(), 0u) << "Undo is locked: the pulled tiles asked for no Undo lesson";
    }
}

TEST_F(TutorialFlowTest, AStoredTrueUnderHintTutorialMeansTheHintLessonIsNeverShown) {
    prefs().SetInt("unlock", std::max(UnlockOf(PerksType::Hint), UnlockOf(PerksType::Shuffle)));
    FinishedBefore({"GamePlayTutorial", "HintTutorial"});
    Boot();
    Tutorial* lesson = WaitForLesson();
    ASSERT_NE(lesson, nullptr);
    EXPECT_EQ(lesson->TutorialType, Tutorials::ShuffleTutorial);
    EXPECT_EQ(Lessons().WaitingCount(), 0u);
    EXPECT_FALSE(Shown("HintTutorial"));
    // The free charge belongs to showing the lesson: a skipped lesson gives none.
    EXPECT_EQ(PerkOf(PerksType::Hint).ChargeCount(), 0);
}

TEST_F(TutorialFlowTest, TheUndoLessonComesWithTheFirstTileInTheHandOnceUndoIsUnlocked) {
    prefs().SetInt("unlock", UnlockOf(PerksType::Undo));
    FinishedBefore({"GamePlayTutorial", "HintTutorial", "ShuffleTutorial"});
    Boot();
    // The full four seconds pass without a lesson although Undo is unlocked, which leaves the
    // empty hand as the reason.
    EXPECT_EQ(WaitForLesson(4.0), nullptr) << "an empty hand has nothing to undo";

    auto tile = TouchableTile();
    ASSERT_TRUE(tile);
    GamePlayManager::Instance()->ChangeBlockState(tile, BlockCell::State::InDeck);
    // Read straight after the state change with no frame in between: the tile's move itself asks
    // for the lesson.
    Tutorial* lesson = Lessons().InProgressTutorial();
    ASSERT_NE(lesson, nullptr);
    EXPECT_EQ(lesson->TutorialType, Tutorials::UndoTutorial);
    EXPECT_EQ(PerkOf(PerksType::Undo).ChargeCount(), 1);

    ASSERT_TRUE(EventSystem::TapPath(root->world(), kLessons + "UndoTutorial/Highlight"));
    // The tile is back on the board at once, so the same tap both closed the lesson and took the
    // move back.
    EXPECT_EQ(tile->CurrentState(), BlockCell::State::InPuzzle) << "the ring pressed Undo";
    EXPECT_FALSE(Shown("UndoTutorial"));
    EXPECT_EQ(prefs().GetInt("UndoTutorial", -1), 1);
    RunFor(1.0);

    // Finished: later tiles ask for it no more.
    GamePlayManager::Instance()->ChangeBlockState(tile, BlockCell::State::InDeck);
    EXPECT_EQ(Lessons().InProgressTutorial(), nullptr);
}

TEST_F(TutorialFlowTest, TheTutorialScenarioEndsWithTheHowToPlayLessonReadyToClose) {
    Boot();
    ASSERT_TRUE(StartScenario(root->world(), "tutorial"));
    ScenarioDriver* driver = nullptr;
    // At most 2400 frames, so a scenario that never ends fails the test instead of hanging it. The
    // driver is looked up again after each frame, and null means that it is not there yet.
    for (int i = 0; i < 60 * 40 && !(driver && driver->Finished()); ++i) {
        Frame();
        driver = root->world().FindObjectOfType<ScenarioDriver>(true);
    }
    ASSERT_TRUE(driver && driver->Finished());
    ASSERT_NE(Lessons().InProgressTutorial(), nullptr);
    EXPECT_EQ(Lessons().InProgressTutorial()->TutorialType, Tutorials::GamePlayTutorial);
    EXPECT_TRUE(Shown("GamePlayTutorial/SkipText"));
}

TEST_F(TutorialFlowTest, TheStoresLoadPassReadsTheFinishedFlags) {
    // Only the Hint flag is stored, so the two checks below tell a flag that was read from one
    // left at its default.
    prefs().SetInt("HintTutorial", 1);
    prefs().SetInt("play", 3);
    Boot();
    auto* saved = TutorialSaveManager::Instance();
    ASSERT_NE(saved, nullptr);
    EXPECT_TRUE(saved->GetTutorialData(Tutorials::HintTutorial));
    EXPECT_FALSE(saved->GetTutorialData(Tutorials::GamePlayTutorial));
    // Game-wide: it came through the change of scene to the play scene's lessons.
    EXPECT_EQ(root->world().SceneName(root->world().activeScene()), "Game");
}

}  // namespace
