/*
 * Drives the back key through a booted game and checks what each press closes, leaves or asks. A
 * test boots past the tutorials, opens screens by tapping paths in the UI tree or through the GUI
 * manager, then presses back and reads the open dialogs, windows and current panel. Game time is
 * advanced by hand between steps wherever a screen needs it to finish opening or closing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GamePlayManager.hpp"
#include "engine/Application.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/UiTree.hpp"
#include "tests/support/BootedGame.hpp"
#include "ui/GUIManager.hpp"
#include "ui/Strings.hpp"
#include "ui/UIDialogBox.hpp"
#include "ui/UIWindow.hpp"

using engine::ui::EventSystem;

namespace {

// The back key (Escape) steps back one thing a press, as a phone's back key
// does: the top-most window, then the panel, and on the bare menu the question
// whether to quit.
class BackKeyTest : public testsupport::BootedGameTest {
protected:
    // The lessons are marked as seen before Boot, so the game finds them done when it starts and
    // no tutorial gets between the test and the screens.
    void BootPastLessons(int level) {
        for (const char* lesson : {"GamePlayTutorial", "HintTutorial", "ShuffleTutorial", "UndoTutorial"}) {
            prefs().SetInt(lesson, 1);
        }
        Boot(level);
    }
    bool Tap(const std::string& path) { return EventSystem::TapPath(game(), path); }
    // Walks the whole Dialogs subtree, which may also hold closed boxes, so only open ones with a
    // text element are listed.
    std::vector<std::string> OpenDialogs() {
        std::vector<UIDialogBox*> boxes;
        engine::ui::FindAllInChildren(*Node("UIManager/Dialogs"), boxes);
        std::vector<std::string> texts;
        for (auto* box : boxes) {
            if (box->IsOpen() && box->DialogText) texts.push_back(box->DialogText->text);
        }
        return texts;
    }
    // An unknown id counts as closed. Tests therefore first assert that a window is open before
    // expecting it to be shut.
    bool WindowOpen(const std::string& id) {
        UIWindow* window = GUIManager::Instance()->Window(id);
        return window && window->IsOpen();
    }
    // Application is reached through static calls, so a quit request left by one test could
    // otherwise be seen by the next.
    void TearDown() override {
        engine::Application::Reset();
        BootedGameTest::TearDown();
    }
};

TEST_F(BackKeyTest, OnTheBareMenuItAsksToQuitAndASecondPressAnswersNo) {
    BootPastLessons(5);
    PressBack();
    EXPECT_EQ(OpenDialogs(), std::vector<std::string>{Strings::Get("dialog.exit_question")});
    PressBack();
    EXPECT_TRUE(OpenDialogs().empty());
    // With the dialog gone, this shows that the second press answered no rather than yes.
    EXPECT_FALSE(engine::Application::QuitRequested());
    EXPECT_EQ(GUIManager::Instance()->CurrentPanel(), Panels::Menu);
}

TEST_F(BackKeyTest, TheTopMostWindowClosesFirstThenTheOneBelow) {
    BootPastLessons(5);
    ASSERT_TRUE(Tap("GameUI/Header/Market"));
    Seconds(0.3);
    ASSERT_TRUE(WindowOpen("ShopWindow"));
    GUIManager::Instance()->OpenSetting();
    Seconds(0.3);
    ASSERT_TRUE(WindowOpen("SettingWindow"));

    PressBack();
    // Checked with no time passing, so the settings must count as closed straight after the press,
    // unlike the shop below.
    EXPECT_FALSE(WindowOpen("SettingWindow"));
    EXPECT_TRUE(WindowOpen("ShopWindow"));
    PressBack();
    Seconds(0.3);  // the shop plays its closing
    EXPECT_FALSE(WindowOpen("ShopWindow"));
    EXPECT_TRUE(OpenDialogs().empty()) << "one press, one step";
    PressBack();
    // Only the third press finds the menu bare and brings up the quit question.
    EXPECT_EQ(OpenDialogs().size(), 1u);
}

TEST_F(BackKeyTest, APanelGoesBackToTheMenuAndALevelPausesThenResumes) {
    BootPastLessons(5);
    ASSERT_TRUE(Tap("GameUI/Panels/Menu/Levels"));
    Seconds(1.0);
    ASSERT_EQ(GUIManager::Instance()->CurrentPanel(), Panels::StageMenu);
    PressBack();
    Seconds(1.0);
    EXPECT_EQ(GUIManager::Instance()->CurrentPanel(), Panels::Menu);
    EXPECT_TRUE(OpenDialogs().empty());

    ASSERT_TRUE(Tap("GameUI/Panels/Menu/Level"));
    Seconds(1.5);
    auto* play = GamePlayManager::Instance();
    ASSERT_EQ(GUIManager::Instance()->CurrentPanel(), Panels::Game);
    ASSERT_EQ(play->GameState(), StateOfGame::Game);
    PressBack();
    EXPECT_EQ(play->GameState(), StateOfGame::Pause);
    EXPECT_TRUE(WindowOpen("PauseWindow"));
    PressBack();
    EXPECT_EQ(play->GameState(), StateOfGame::Game);
    EXPECT_FALSE(WindowOpen("PauseWindow"));
    // The second press resumes the level; it must not also leave the game panel.
    EXPECT_EQ(GUIManager::Instance()->CurrentPanel(), Panels::Game);
    EXPECT_TRUE(OpenDialogs().empty());
}

}  // namespace
