#include <gtest/gtest.h>

#include "core/GamePlayManager.hpp"
#include "engine/ui/Components.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/UiTree.hpp"
#include "persistence/Player.hpp"
#include "progression/CustomizeManager.hpp"
#include "progression/UIBoardBGsWindow.hpp"
#include "tests/core/LevelViewFixture.hpp"
#include "ui/GUIManager.hpp"
#include "ui/Strings.hpp"
#include "ui/UICustomButton.hpp"

namespace {

using engine::ui::EventSystem;
constexpr const char* kWindow = "GameUI/Windows/CustomiseWindow";

// The window as a player uses it, over the real game: tabs, cards and the buy button are taps.
class CustomiseWindowTest : public testsupport::LevelViewTest {
protected:
    bool Tap(const std::string& path) { return EventSystem::TapPath(root->world(), std::string(kWindow) + "/" + path); }
    bool TapCard(std::size_t i) {
        StepSeconds(0.5);  // the cards grow into their places first
        const auto& items = window()->Items();
        return i < items.size() && EventSystem::TapPath(root->world(), engine::ui::PathOf(items[i]->gameObject()));
    }
    UIBoardBGsWindow* window() {
        return engine::ui::FindPath(root->world(), kWindow)->GetComponent<UIBoardBGsWindow>();
    }
    bool Shown(const std::string& path) {
        auto* node = engine::ui::FindPath(root->world(), std::string(kWindow) + "/" + path);
        return node && node->activeInHierarchy();
    }
    void Open() {
        ASSERT_TRUE(GUIManager::Instance()->Open("CustomiseWindow"));
        StepSeconds(0.5);
        ASSERT_TRUE(window()->IsOpen());
    }
};

TEST_F(CustomiseWindowTest, BuyWithCoinsOnlyFromTheLevelAndWearAtOnce) {
    Boot();
    Player::Instance()->ChangeUnlockLevel(20);
    Player::Instance()->SetCoin(250);
    Open();
    auto* customise = CustomizeManager::Instance();
    EXPECT_EQ(window()->CurrentType(), Custom::CustomeType::BoardBackground);
    EXPECT_EQ(window()->Items().size(), 7u);
    EXPECT_EQ(window()->Selected(), customise->CurrendBoardBackground()) << "opens on the worn board";

    ASSERT_TRUE(Tap("Frame/Tabs/Faces"));
    ASSERT_EQ(window()->CurrentType(), Custom::CustomeType::BLocks);
    int shown = 0;
    for (auto* card : window()->Items()) shown += card->gameObject().activeSelf() ? 1 : 0;
    ASSERT_EQ(shown, 5) << "the board cards left over from the other tab hide";

    // The colour-blind-safe set is free, owned and says so on its card.
    UICustomButton& shapes = *window()->Items()[1];
    EXPECT_TRUE(shapes.NoteText->gameObject().activeInHierarchy());
    EXPECT_EQ(shapes.NoteText->text, Strings::Get("customise.colour_safe"));
    ASSERT_TRUE(TapCard(1));
    EXPECT_EQ(customise->CurrentBlockFace(), customise->Blocks[1].get()) << "an owned card is worn at a touch";

    // Locked by level: it says from which level, and sells nothing.
    ASSERT_TRUE(TapCard(4));
    EXPECT_TRUE(Shown("Frame/Information"));
    EXPECT_FALSE(Shown("Frame/Buy"));
    EXPECT_EQ(window()->Information->text, Strings::Format("customise.available_at", {"35"}));

    // Buyable, with too few coins and then with enough.
    ASSERT_TRUE(TapCard(2));
    EXPECT_EQ(customise->CurrentBlockFace(), customise->Blocks[1].get()) << "a card not owned is only selected";
    ASSERT_TRUE(Shown("Frame/Buy"));
    ASSERT_TRUE(Tap("Frame/Buy"));
    EXPECT_EQ(Player::Instance()->Coin(), 250);
    StepFrames(2);
    EXPECT_EQ(ShownAlerts(), std::vector<std::string>{Strings::Get("alert.no_coin")});
    Player::Instance()->SetCoin(300);
    ASSERT_TRUE(Tap("Frame/Buy"));
    EXPECT_EQ(Player::Instance()->Coin(), 0);
    EXPECT_EQ(customise->CurrentBlockFace(), customise->Blocks[2].get());
    EXPECT_FALSE(Shown("Frame/Buy"));
    EXPECT_TRUE(window()->Items()[2]->EquipedLayout->activeSelf());
    EXPECT_FALSE(window()->Items()[1]->EquipedLayout->activeSelf());
}

TEST_F(CustomiseWindowTest, ClosingGivesBackTheStateItFound) {
    Boot();
    ASSERT_EQ(GamePlayManager::Instance()->GameState(), StateOfGame::Game);
    Open();
    EXPECT_EQ(GamePlayManager::Instance()->GameState(), StateOfGame::Pause) << "opened over a level, it pauses it";
    ASSERT_TRUE(Tap("Frame/Close"));
    StepFrames(2);
    EXPECT_EQ(GamePlayManager::Instance()->GameState(), StateOfGame::Game);

    // Over a level already paused, closing leaves it paused.
    GamePlayManager::Instance()->ChangeGameState(StateOfGame::Pause);
    Open();
    ASSERT_TRUE(Tap("Frame/Close"));
    StepFrames(2);
    EXPECT_EQ(GamePlayManager::Instance()->GameState(), StateOfGame::Pause);
}

}  // namespace
