#pragma once
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "app/GameRoot.hpp"
#include "core/GamePlayManager.hpp"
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
        ASSERT_TRUE(root->LoadContent(GameRoot::DefaultContentDirectory())) << root->contentError();
        root->Boot();
    }
    void Frame(double dt = 1.0 / 60.0) {
        clock.Advance(dt);
        root->world().Step();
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
};

}  // namespace testsupport
