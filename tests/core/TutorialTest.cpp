/*
 * Runs the lesson layer on top of the level-play fixture and checks when a lesson opens, waits,
 * closes and is remembered. A request goes to the manager, which looks at the saved flag and then
 * shows the lesson, queues it behind the current one or drops it. Finishing a lesson stores its
 * flag and lets the next waiting one appear. The tests read the result from three sides: the
 * manager's state, the UI nodes and the stored preferences.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/Tutorial.hpp"
#include "core/TutorialGameplay.hpp"
#include "core/TutorialManager.hpp"
#include "core/TutorialSaveManager.hpp"
#include "engine/Time.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/UiTree.hpp"
#include "tests/support/CoreFixture.hpp"
#include "ui/ScreenLoader.hpp"

using engine::ui::EventSystem;
using engine::ui::FindPath;

namespace {

const char* const kHowToPlay = "GameUI/Tutorials/GamePlayTutorial";

// The level-play managers, the lesson flags and the real lesson layer.
class TutorialTest : public testsupport::CoreTest {
protected:
    // The flags are loaded before the lesson layer is built, and the canvas comes first because it
    // is the layer's parent, which gives the paths under GameUI/Tutorials. A step runs before the
    // lesson is looked up.
    TutorialTest() {
        saved = &world().CreateObject("TutorialSaveManager").AddComponent<TutorialSaveManager>();
        saved->Load();
        auto& canvas = engine::ui::CreateCanvas(world(), "GameUI");
        manager = screens::BuildWith<TutorialManager>(world(), "Tutorials", &canvas);
        Step();
        howToPlay = FindPath(world(), kHowToPlay)->GetComponent<TutorialGameplay>();
    }
    // A missing node counts as not shown, and a node that is active itself still counts as hidden
    // under an inactive parent.
    bool Shown(const std::string& path) {
        auto* node = FindPath(world(), path);
        return node && node->activeInHierarchy();
    }
    // Tells whether the tap reached a control, not whether the lesson closed: it is true for a tap
    // made too early as well.
    bool TapLesson() { return EventSystem::TapPath(world(), std::string(kHowToPlay) + "/Frame"); }

    TutorialSaveManager* saved = nullptr;
    TutorialManager* manager = nullptr;
    TutorialGameplay* howToPlay = nullptr;
};

TEST_F(TutorialTest, HowToPlayClosesOnlyOnceItsSkipTextHasAppearedAfterFourRealSeconds) {
    ASSERT_NE(howToPlay, nullptr);
    EXPECT_FALSE(Shown(kHowToPlay));
    // Real time, not game time: the lesson may open over a paused game.
    engine::Time::SetTimeScale(0.0f);
    manager->CheckToStartTutorial(Tutorials::GamePlayTutorial);
    ASSERT_EQ(manager->InProgressTutorial(), howToPlay);
    EXPECT_TRUE(Shown(kHowToPlay));
    EXPECT_FALSE(Shown(std::string(kHowToPlay) + "/SkipText"));

    // 3.9 and then 0.2 more seconds land on either side of the four-second mark, at 3.9 and 4.1.
    StepSeconds(3.9);
    EXPECT_FALSE(howToPlay->IsSkipable);
    EXPECT_TRUE(TapLesson()) << "the tap reaches the lesson's close control";
    EXPECT_TRUE(Shown(kHowToPlay)) << "closed before its skip text showed";
    // The early tap must not record the lesson as finished either.
    EXPECT_FALSE(prefs().HasKey("GamePlayTutorial"));

    StepSeconds(0.2);
    EXPECT_TRUE(howToPlay->IsSkipable);
    EXPECT_TRUE(Shown(std::string(kHowToPlay) + "/SkipText"));
    // Read right before the closing tap, so the single extra commit belongs to finishing the
    // lesson.
    const int commits = prefs().CommitCount();
    EXPECT_TRUE(TapLesson());
    EXPECT_FALSE(Shown(kHowToPlay));
    EXPECT_EQ(manager->InProgressTutorial(), nullptr);
    EXPECT_TRUE(saved->GetTutorialData(Tutorials::GamePlayTutorial));
    // Written and committed at once, not at the next save pass.
    EXPECT_EQ(prefs().GetInt("GamePlayTutorial", -1), 1);
    EXPECT_EQ(prefs().CommitCount(), commits + 1);
    EXPECT_EQ(prefs().PendingChangeCount(), 0u);
}

TEST_F(TutorialTest, AFinishedLessonIsNeverShownAgain) {
    // Sets the flag directly, without playing the lesson, so the flag alone has to stop the
    // request.
    saved->ChangeTutorialState(Tutorials::GamePlayTutorial, true);
    manager->CheckToStartTutorial(Tutorials::GamePlayTutorial);
    EXPECT_EQ(manager->InProgressTutorial(), nullptr);
    EXPECT_EQ(manager->WaitingCount(), 0u);
    EXPECT_FALSE(Shown(kHowToPlay));
}

TEST_F(TutorialTest, ALessonAskedForAgainWhileOnScreenDoesNotComeBackAfterItIsClosed) {
    manager->CheckToStartTutorial(Tutorials::GamePlayTutorial);
    manager->CheckToStartTutorial(Tutorials::GamePlayTutorial);
    // The repeated request is dropped, not queued; a queued copy would open as soon as the first
    // one closed.
    EXPECT_EQ(manager->WaitingCount(), 0u);
    StepSeconds(4.1);
    ASSERT_TRUE(TapLesson());
    EXPECT_EQ(manager->InProgressTutorial(), nullptr);
    EXPECT_FALSE(Shown(kHowToPlay));
}

TEST_F(TutorialTest, ASecondCloseOfALessonAlreadyDoneLeavesTheNextOneOnScreen) {
    manager->CheckToStartTutorial(Tutorials::HintTutorial);
    manager->CheckToStartTutorial(Tutorials::ShuffleTutorial);
    // The pointer is kept so that the same lesson can be finished again after it has left the
    // screen.
    Tutorial* hint = manager->InProgressTutorial();
    ASSERT_NE(hint, nullptr);
    ASSERT_EQ(hint->TutorialType, Tutorials::HintTutorial);
    EXPECT_EQ(manager->WaitingCount(), 1u);
    // Called directly instead of through a tap; the waiting lesson takes the screen within this
    // call, with no step in between.
    hint->FinishTutorial();
    ASSERT_NE(manager->InProgressTutorial(), nullptr);
    EXPECT_EQ(manager->InProgressTutorial()->TutorialType, Tutorials::ShuffleTutorial);
    // A late second press of the closed lesson's control.
    hint->FinishTutorial();
    // Finishing may end just the lesson it is called on. If it closed whatever is in progress, the
    // shuffle lesson would vanish unread.
    ASSERT_NE(manager->InProgressTutorial(), nullptr);
    EXPECT_EQ(manager->InProgressTutorial()->TutorialType, Tutorials::ShuffleTutorial);
    EXPECT_TRUE(Shown("GameUI/Tutorials/ShuffleTutorial"));
}

TEST_F(TutorialTest, FlagsAreSavedInOrderUnderTheLessonNamesAndLoadedBack) {
    const int commits = prefs().CommitCount();
    saved->ChangeTutorialState(Tutorials::HintTutorial, true);
    EXPECT_EQ(prefs().CommitCount(), commits + 1);
    struct Case {
        const char* key;
        int stored;
    };
    // One change writes all four flags in a single commit. The fallback of -1 tells a key that was
    // never written from a stored 0.
    for (const Case& c : {Case{"GamePlayTutorial", 0}, Case{"HintTutorial", 1}, Case{"ShuffleTutorial", 0},
                          Case{"UndoTutorial", 0}}) {
        EXPECT_EQ(prefs().GetInt(c.key, -1), c.stored) << c.key;
    }

    // These values bypass the manager, so its flags are out of date until Load. Hint goes from
    // true back to false, which shows that Load overwrites flags already in memory and does not
    // merely add finished ones.
    prefs().SetInt("UndoTutorial", 1);
    prefs().SetInt("HintTutorial", 0);
    prefs().SetInt("ShuffleTutorial", 7);  // anything but 1 reads as not finished
    EXPECT_TRUE(saved->Load());
    EXPECT_TRUE(saved->GetTutorialData(Tutorials::UndoTutorial));
    EXPECT_FALSE(saved->GetTutorialData(Tutorials::HintTutorial));
    EXPECT_FALSE(saved->GetTutorialData(Tutorials::ShuffleTutorial));
    EXPECT_FALSE(saved->GetTutorialData(Tutorials::GamePlayTutorial));
}

}  // namespace
