#pragma once
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "app/GameRoot.hpp"
#include "core/GamePlayManager.hpp"
#include "engine/Input.hpp"
#include "engine/ui/EventSystem.hpp"
#include "tests/support/WorldFixture.hpp"
#include "ui/UIManager.hpp"

namespace testsupport {

// Seven tiles in the deck and no three alike: the level is lost.
inline void FillTheDeck(GamePlayManager& play) {
    while (play.GameState() == StateOfGame::Game) {
        std::map<int, int> inDeck;
        for (auto& t : play.GetBlocks(BlockCell::State::InDeck)) ++inDeck[t->Id()];
        std::shared_ptr<BlockCell> pick;
        for (auto& t : play.GetBlocks(BlockCell::State::InPuzzle)) {
            if (t->IsTouchAbleInPuzzle() && inDeck[t->Id()] < 2) {
                pick = t;
                break;
            }
        }
        ASSERT_TRUE(pick) << "no tile left that avoids a match";
        play.ChangeBlockState(pick, BlockCell::State::InDeck);
    }
}

// The real composition root over the fixture's clocks and in-memory store.
// Its own world runs the game; the fixture's world stays empty.
class RootTest : public WorldTest {
protected:
    // A fresh start of the game over whatever the store holds now: a restart
    // when a root was already running.
    void StartRoot() {
        root.reset();
        ResetGlobals();
        root = std::make_unique<GameRoot>(clock, wallClock);
        if (!dataDir.empty() || !serverUrl.empty() || !adSim.empty()) root->SetAds({dataDir, adSim, serverUrl, false});
        ASSERT_TRUE(root->LoadContent(GameRoot::DefaultContentDirectory())) << root->contentError();
        root->Boot();
    }
    // One frame as the platform runs it: the input queued since the last one, then the step.
    void Frame(double dt = 1.0 / 60.0) {
        clock.Advance(dt);
        engine::ui::EventSystem::ProcessFrameInput(root->world());
        root->world().Step();
    }
    // The back key (Escape) pressed once and seen in the next frame.
    void PressBack() {
        engine::Input::QueueKeyDown(engine::KeyCode::Escape);
        Frame();
    }
    // Frames until the start-up screen has handed over; false when it never did.
    bool RunStartup(int maxFrames = 600) {
        for (int i = 0; i < maxFrames; ++i) {
            Frame();
            if (UIManager::Instance() && UIManager::Instance()->loadingDone()) return true;
        }
        return false;
    }
    engine::World& game() { return root->world(); }
    void TearDown() override {
        root.reset();
        WorldTest::TearDown();
    }

    std::unique_ptr<GameRoot> root;
    // Set before StartRoot: the simulated services keep their books here, and
    // the maker's server is this address (empty: the one in the content).
    std::filesystem::path dataDir;
    std::string serverUrl;
    // How the simulated ad networks behave (AdSimSettings pairs); empty: their defaults.
    std::string adSim;
};

}  // namespace testsupport
