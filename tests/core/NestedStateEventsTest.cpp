#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/GameRoot.hpp"
#include "core/DeckManager.hpp"
#include "core/GUIDeckSlot.hpp"
#include "core/GamePlayManager.hpp"
#include "core/LevelManager.hpp"
#include "core/UIDeck.hpp"
#include "core/UIGamePanel.hpp"
#include "engine/ui/Components.hpp"
#include "engine/ui/UiTree.hpp"
#include "tests/support/RootFixture.hpp"
#include "ui/GUIManager.hpp"
#include "ui/UIManager.hpp"

using engine::ui::FindPath;
using State = BlockCell::State;

namespace {

// A state change made inside a handler is announced to every handler before
// the outer change goes on, so a handler later in line can receive an outer
// event whose state is no longer current. Here a listener of the start-up
// scene (it hears every change before the play scene's views, as the
// managers of the start-up scene do) changes the state again from inside its
// handler; the views must show the state that holds, not the stale outer one.
class NestedStateEventsTest : public testsupport::RootTest {
protected:
    void Boot(std::function<void(StateOfGame current, StateOfGame last)> earlyHandler) {
        prefs().SetInt("play", 4);
        for (const char* lesson : {"GamePlayTutorial", "HintTutorial", "ShuffleTutorial", "UndoTutorial"}) {
            prefs().SetInt(lesson, 1);
        }
        root.reset();
        testsupport::ResetGlobals();
        // Subscribed before the game builds anything: first in line.
        early = GamePlayManager::OnGameStateChanged.Subscribe(std::move(earlyHandler));
        root = std::make_unique<GameRoot>(clock, wallClock);
        ASSERT_TRUE(root->LoadContent(GameRoot::DefaultContentDirectory())) << root->contentError();
        root->Boot();
        ASSERT_TRUE(RunStartup());
        play = GamePlayManager::Instance();
        ASSERT_NE(play, nullptr);
        LevelManager::Instance()->LoadLevel(11);  // nine pictures: enough to fill the deck
        play->StartTheGame();
        Seconds(1.0);
        ASSERT_EQ(play->GameState(), StateOfGame::Game);
    }
    void Seconds(double s) {
        for (int i = 0; i < static_cast<int>(s * 60.0 + 0.5); ++i) Frame();
    }
    bool Shown(const char* window) {
        auto* node = FindPath(root->world(), std::string("GameUI/Windows/") + window);
        return node && node->activeInHierarchy();
    }
    bool BoardShown() {
        auto* group = UIGamePanel::Instance()->PuzzlesParent->GetComponent<engine::ui::CanvasGroup>();
        return group && group->alpha > 0.5f;
    }
    std::vector<bool> SlotLocks() {
        std::vector<GUIDeckSlot*> slots;
        engine::ui::FindAllInChildren(UIDeck::Instance()->gameObject(), slots);
        std::vector<bool> locks;
        for (auto* slot : slots) locks.push_back(slot->IsLock());
        return locks;
    }
    // Fills the deck with tiles of different pictures until the level is lost.
    void Lose() {
        std::vector<int> seen;
        BlockList board = play->GetBlocks(State::InPuzzle);
        for (const auto& tile : board) {
            if (play->GameState() != StateOfGame::Game) break;
            if (std::find(seen.begin(), seen.end(), tile->Id()) != seen.end()) continue;
            seen.push_back(tile->Id());
            play->ChangeBlockState(tile, State::InDeck);
        }
    }

    GamePlayManager* play = nullptr;
    engine::Subscription early;
};

TEST_F(NestedStateEventsTest, HandlersLaterInLineShowTheStateThatHoldsNotAStaleOuterOne) {
    // An immediate retry on a loss: the loss event reaches the views after the new level's start.
    {
        SCOPED_TRACE("a loss answered with a new start");
        bool retried = false;
        Boot([&](StateOfGame current, StateOfGame) {
            if (current == StateOfGame::Loss && !retried) {
                retried = true;
                GamePlayManager::Instance()->StartTheGame();
            }
        });
        Lose();
        EXPECT_TRUE(retried);
        Seconds(2.0);
        EXPECT_EQ(play->GameState(), StateOfGame::Game);
        EXPECT_FALSE(Shown("LossWindow")) << "the loss window covers a level in play";
        EXPECT_TRUE(BoardShown());
    }
    // Next at once on a win: the win event reaches the views after the next level's start.
    {
        SCOPED_TRACE("a win answered with the next start");
        bool next = false;
        Boot([&](StateOfGame current, StateOfGame) {
            if (current == StateOfGame::Complete && !next) {
                next = true;
                GamePlayManager::Instance()->ChangeGameState(StateOfGame::Initialize);
            }
        });
        play->ChangeBlocksState(play->GetBlocks(State::InPuzzle), State::Solved);
        EXPECT_TRUE(next);
        Seconds(3.0);
        EXPECT_EQ(play->GameState(), StateOfGame::Game);
        EXPECT_FALSE(Shown("EndLevel")) << "the win window covers a level in play";
    }
    // A pause made on a loss: the board stays hidden while paused.
    {
        SCOPED_TRACE("a loss answered with a pause");
        Boot([&](StateOfGame current, StateOfGame) {
            if (current == StateOfGame::Loss) GamePlayManager::Instance()->ChangeGameState(StateOfGame::Pause);
        });
        Lose();
        EXPECT_EQ(play->GameState(), StateOfGame::Pause);
        EXPECT_FALSE(BoardShown()) << "the board shows while the game is paused";
    }
    // The extra slot opened for a level as it starts (its first event) stays open
    // when the outer start event reaches the deck.
    {
        SCOPED_TRACE("the extra slot opened at the start");
        Boot([&](StateOfGame current, StateOfGame last) {
            if (current == StateOfGame::Game && last == StateOfGame::Initialize && DeckManager::Instance()) {
                DeckManager::Instance()->UnlockDeck();
            }
        });
        EXPECT_TRUE(DeckManager::Instance()->IsDeckUnlock());
        EXPECT_EQ(GamePlayManager::DeckSlotNumber(), 8);
        const std::vector<bool> locks = SlotLocks();
        ASSERT_EQ(locks.size(), 8u);
        EXPECT_FALSE(locks[7]) << "the deck row locks the slot the level has";
    }
}

}  // namespace
