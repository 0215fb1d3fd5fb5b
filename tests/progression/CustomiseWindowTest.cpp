#include <gtest/gtest.h>

#include "core/GamePlayManager.hpp"
#include "engine/ui/Components.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiTree.hpp"
#include "persistence/Player.hpp"
#include "progression/CustomizeManager.hpp"
#include "progression/UIBoardBGsWindow.hpp"
#include "progression/UIBuyCustome.hpp"
#include "tests/core/LevelViewFixture.hpp"
#include "ui/GUIManager.hpp"
#include "ui/Strings.hpp"
#include "ui/UICustomButton.hpp"
#include "ui/UIDialogBox.hpp"

namespace {

using engine::ui::EventSystem;
constexpr const char* kWindow = "GameUI/Windows/CustomiseWindow";
constexpr const char* kBuyWindow = "GameUI/Windows/BuyCustome";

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
    UIBuyCustome* BuyWindow() {
        return engine::ui::FindPath(root->world(), kBuyWindow)->GetComponent<UIBuyCustome>();
    }
    bool TapBuyWindow(const std::string& path) {
        return EventSystem::TapPath(root->world(), std::string(kBuyWindow) + "/" + path);
    }
    bool BuyWindowShows(const std::string& path) {
        auto* node = engine::ui::FindPath(root->world(), std::string(kBuyWindow) + "/" + path);
        return node && node->activeInHierarchy();
    }
    // The shop question on screen now, null when none is asked.
    UIDialogBox* ShopQuestion() {
        std::vector<UIDialogBox*> dialogs;
        engine::ui::FindAllInChildren(*engine::ui::FindPath(root->world(), "UIManager/Dialogs"), dialogs);
        for (auto* d : dialogs) {
            if (d->gameObject().activeInHierarchy() && d->DialogText && d->DialogText->text == Strings::Get("dialog.no_coin_shop")) {
                return d;
            }
        }
        return nullptr;
    }
    // How far a card has come in: its drawn alpha (1 when it never animated).
    static float AlphaOf(const UICustomButton& card) {
        auto* group = card.gameObject().GetComponent<engine::ui::CanvasGroup>();
        return group ? group->alpha : 1.0f;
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

    // Buyable, with too few coins and then with enough. The card asks first; closing that leaves the coins.
    ASSERT_TRUE(TapCard(2));
    EXPECT_EQ(customise->CurrentBlockFace(), customise->Blocks[1].get()) << "a card not owned is only selected";
    ASSERT_TRUE(BuyWindow()->IsOpen());
    ASSERT_TRUE(EventSystem::TapPath(root->world(), std::string(kBuyWindow) + "/Frame/Close"));
    StepFrames(2);
    EXPECT_FALSE(BuyWindow()->IsOpen());
    EXPECT_EQ(Player::Instance()->Coin(), 250);
    EXPECT_FALSE(customise->Blocks[2]->IsUnlock());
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

TEST_F(CustomiseWindowTest, ABuyableCardAsksFirstThenPaysOwnsAndWearsOrOffersTheShop) {
    Boot();
    Player::Instance()->ChangeUnlockLevel(20);
    Player::Instance()->SetCoin(250);
    Open();
    ASSERT_TRUE(Tap("Frame/Tabs/Faces"));
    auto* customise = CustomizeManager::Instance();
    Custom& face = *customise->Blocks[2];
    ASSERT_EQ(face.CoinCost, 300);
    std::vector<std::pair<Custom*, bool>> equips;
    auto heard = CustomizeManager::OnCustomeEquiped.Subscribe([&](Custom& c, bool bought) { equips.emplace_back(&c, bought); });

    // Locked by level: the card is only selected, nothing asks to sell it.
    ASSERT_TRUE(TapCard(4));
    StepFrames(2);
    EXPECT_FALSE(BuyWindow()->IsOpen());

    // Buyable: the window shows the look, its price and the question.
    ASSERT_TRUE(TapCard(2));
    StepSeconds(0.4);
    ASSERT_TRUE(BuyWindow()->IsOpen());
    EXPECT_EQ(BuyWindow()->Data(), &face);
    EXPECT_EQ(BuyWindow()->Preview->picture, face.Background);
    EXPECT_EQ(BuyWindow()->CoinAmount->text, "300");
    EXPECT_EQ(BuyWindow()->DescriptionText->text, Strings::Get("customise.buy_question"));
    EXPECT_TRUE(BuyWindowShows("Frame/Buy"));
    EXPECT_FALSE(BuyWindowShows("Frame/Back"));

    // Too few coins: nothing is paid, and the shop is offered; yes opens it above.
    ASSERT_TRUE(TapBuyWindow("Frame/Buy"));
    StepSeconds(0.3);
    EXPECT_EQ(Player::Instance()->Coin(), 250);
    EXPECT_FALSE(face.IsUnlock());
    EXPECT_TRUE(equips.empty());
    EXPECT_TRUE(BuyWindow()->IsOpen());
    UIDialogBox* question = ShopQuestion();
    ASSERT_NE(question, nullptr) << "no shop question";
    ASSERT_TRUE(EventSystem::TapPath(root->world(), engine::ui::PathOf(*question->OkButton)));
    StepSeconds(0.5);
    UIWindow* shop = GUIManager::Instance()->Window("ShopWindow");
    ASSERT_NE(shop, nullptr);
    ASSERT_TRUE(shop->IsOpen());
    ASSERT_TRUE(EventSystem::TapPath(root->world(), "GameUI/Windows/ShopWindow/Frame/Close"));
    StepSeconds(0.8);
    ASSERT_FALSE(shop->IsOpen());

    // Enough coins: paid, owned and worn at once, and the window goes.
    Player::Instance()->SetCoin(300);
    ASSERT_TRUE(TapBuyWindow("Frame/Buy"));
    StepFrames(2);
    EXPECT_EQ(Player::Instance()->Coin(), 0);
    EXPECT_TRUE(face.IsUnlock());
    EXPECT_EQ(customise->CurrentBlockFace(), &face);
    EXPECT_EQ(equips, (std::vector<std::pair<Custom*, bool>>{{&face, true}}));
    EXPECT_FALSE(BuyWindow()->IsOpen());
    EXPECT_TRUE(window()->Items()[2]->EquipedLayout->activeSelf());
    EXPECT_FALSE(Shown("Frame/Buy")) << "the window below knows it is owned now";

    // Asked for a look the level does not reach, it says from which level and only goes back.
    GUIManager::Instance()->OpenBuyCustom(customise->Blocks[4].get());
    StepSeconds(0.4);
    ASSERT_TRUE(BuyWindow()->IsOpen());
    EXPECT_FALSE(BuyWindowShows("Frame/Buy"));
    EXPECT_EQ(BuyWindow()->DescriptionText->text, Strings::Format("customise.available_at", {"35"}));
    ASSERT_TRUE(TapBuyWindow("Frame/Back"));
    StepFrames(2);
    EXPECT_FALSE(BuyWindow()->IsOpen());
    EXPECT_EQ(customise->CurrentBlockFace(), &face);
}

TEST_F(CustomiseWindowTest, CardsComeInOneAfterAnotherAndATapMeanwhileStillCounts) {
    Boot();
    Player::Instance()->ChangeUnlockLevel(20);
    ASSERT_TRUE(GUIManager::Instance()->Open("CustomiseWindow"));
    StepFrames(3);
    const auto& cards = window()->Items();
    ASSERT_EQ(cards.size(), 7u);
    // Each card is behind the one before it: the first is coming in, the last not yet.
    EXPECT_GT(AlphaOf(*cards.front()), 0.0f);
    EXPECT_EQ(AlphaOf(*cards.back()), 0.0f);
    for (std::size_t i = 1; i < cards.size(); ++i) {
        EXPECT_GE(AlphaOf(*cards[i - 1]), AlphaOf(*cards[i])) << "card " << i;
    }

    // A tab switched meanwhile starts its own cards over; a card touched as it comes in is worn.
    ASSERT_TRUE(Tap("Frame/Tabs/Faces"));
    StepFrames(1);
    EXPECT_EQ(AlphaOf(*cards[4]), 0.0f);
    ASSERT_TRUE(EventSystem::TapPath(root->world(), engine::ui::PathOf(cards[1]->gameObject())));
    EXPECT_EQ(CustomizeManager::Instance()->CurrentBlockFace(), CustomizeManager::Instance()->Blocks[1].get());

    StepSeconds(0.6);
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(AlphaOf(*cards[i]), 1.0f) << "card " << i;
        EXPECT_EQ(cards[i]->gameObject().GetComponent<engine::ui::RectTransform>()->localScale.x, 1.0f) << "card " << i;
    }
    EXPECT_FALSE(cards[5]->gameObject().activeSelf());
}

}  // namespace
