#include <gtest/gtest.h>

#include <memory>

#include "app/GameRoot.hpp"
#include "core/TutorialManager.hpp"
#include "core/TutorialSaveManager.hpp"
#include "tests/support/WorldFixture.hpp"
#include "ui/UIManager.hpp"

namespace {

// The lessons as the real composition root builds them.
class TutorialFlowTest : public testsupport::WorldTest {
protected:
    void Boot() {
        testsupport::ResetGlobals();
        root = std::make_unique<GameRoot>(clock, wallClock);
        ASSERT_TRUE(root->LoadContent(GameRoot::DefaultContentDirectory())) << root->contentError();
        root->Boot();
    }
    void RunStartup(int maxFrames = 600) {
        for (int i = 0; i < maxFrames; ++i) {
            Frame();
            if (UIManager::Instance() && UIManager::Instance()->loadingDone()) break;
        }
    }
    void Frame() {
        clock.Advance(1.0 / 60.0);
        root->world().Step();
    }
    void TearDown() override {
        root.reset();
        WorldTest::TearDown();
    }
    std::unique_ptr<GameRoot> root;
};

TEST_F(TutorialFlowTest, TheStoresLoadPassReadsTheFinishedFlags) {
    prefs().SetInt("HintTutorial", 1);
    prefs().SetInt("play", 3);
    Boot();
    Frame();
    auto* saved = TutorialSaveManager::Instance();
    ASSERT_NE(saved, nullptr);
    EXPECT_TRUE(saved->GetTutorialData(Tutorials::HintTutorial));
    EXPECT_FALSE(saved->GetTutorialData(Tutorials::GamePlayTutorial));
    RunStartup();
    // Game-wide: it came through the change of scene, and the play scene has its lessons.
    EXPECT_EQ(TutorialSaveManager::Instance(), saved);
    EXPECT_NE(TutorialManager::Instance(), nullptr);
}

}  // namespace
