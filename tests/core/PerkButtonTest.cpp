/*
 * Exercises the perk buttons and the deck's eighth slot inside a fully booted game. A test stores
 * coins and progress in preferences, boots, deals its own layout, and then overwrites prices,
 * unlock levels or charges on the live perk data. Presses go either through a screen path, which
 * also covers the node tree and the tap routing, or straight to the click handler. Outcomes are
 * read from the button layouts, tile states, alerts, dialogs and coin balance, often after
 * stepping time so that animations finish and earlier alerts disappear.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/GUIDeckSlot.hpp"
#include "core/GUIPerkButton.hpp"
#include "core/GUIPuzzleSheet.hpp"
#include "core/UIBlock.hpp"
#include "core/GamePlayManager.hpp"
#include "core/Perk.hpp"
#include "core/PerkManager.hpp"
#include "core/UIDeck.hpp"
#include "core/UIGamePanel.hpp"
#include "engine/Random.hpp"
#include "engine/Time.hpp"
#include "engine/ui/Animator.hpp"
#include "engine/ui/Components.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/UiTree.hpp"
#include "persistence/Player.hpp"
#include "tests/core/LevelViewFixture.hpp"
#include "ui/GUIManager.hpp"
#include "ui/Strings.hpp"
#include "ui/UIDialogBox.hpp"
#include "ui/UIWindow.hpp"

namespace {

using State = BlockCell::State;

class PerkButtonTest : public testsupport::LevelViewTest {
protected:
    // A later launch with every perk unlocked and some coins; level 1 is started by hand.
    void BootUnlocked(int coins) {
        // These have to be stored before Boot, which starts the game from them. A launch count of
        // 3 also tells Boot not to expect the level panel, so each test calls Play itself.
        prefs().SetInt("unlock", 30);
        prefs().SetInt("coin", coins);
        prefs().SetInt("play", 3);
        Boot();
    }
    GUIPerkButton& Button(PerksType type) { return *UIGamePanel::Instance()->GetPerkButton(type); }
    // Returns the data the running perk uses, so an edit takes effect without a reload. It goes
    // through the panel and is therefore usable only after Boot.
    PerkData& Data(PerksType type) { return *Button(type).perk()->Data(); }
    // A layout the button does not have counts as hidden.
    bool Shown(engine::GameObject* layout) { return layout && layout->activeSelf(); }
};

// The states exclude each other in a fixed order: a lock hides everything else, charges replace
// the price, and a price of 0 without charges shows nothing. The player is at level 30, so 99 is
// locked and 1 is not. The price appears even though the player has no coins.
TEST_F(PerkButtonTest, RefreshShowsLockPriceOrCharges) {
    BootUnlocked(0);
    Play(Grid(0, 3, 3), 3);
    struct Case {
        int unlock, cost, charges;
        bool lock, price, charge;
        const char* text;
    };
    const Case cases[] = {
        {99, 60, 0, true, false, false, ""},  // locked: only the lock
        {1, 60, 0, false, true, false, "60"},  // no charge: the price
        {1, 60, 4, false, false, true, "4"},   // charges: their number
        {1, 0, 0, false, false, false, ""},    // free: neither
    };
    for (const Case& c : cases) {
        PerkData& data = Data(PerksType::Undo);
        data.UnlockLevel = c.unlock;
        data.Cost = c.cost;
        data.SetChargeCount(c.charges);
        // The same button goes through all the cases, so every Refresh must also hide what the
        // previous one showed, such as the price once there are charges.
        GUIPerkButton& b = Button(PerksType::Undo);
        b.Refresh();
        EXPECT_EQ(Shown(b.LockLayout), c.lock) << c.unlock << "/" << c.cost << "/" << c.charges;
        EXPECT_EQ(Shown(b.CostLayout), c.price) << c.unlock << "/" << c.cost << "/" << c.charges;
        EXPECT_EQ(Shown(b.ChargeLayout), c.charge) << c.unlock << "/" << c.cost << "/" << c.charges;
        // Labels are compared only while their layout is visible; a hidden one may hold any text.
        if (c.price) {
            EXPECT_EQ(b.CostText->text, c.text);
        }
        if (c.charge) {
            EXPECT_EQ(b.ChargeText->text, c.text);
        }
        EXPECT_FALSE(Shown(b.VideoLayout));
        EXPECT_EQ(b.Icon->picture, "ui/perk_undo");
    }
}

TEST_F(PerkButtonTest, AStoredChargeCountShowsOnItsButtonAndAChargeRedraws) {
    prefs().SetInt("Undo", 4);
    BootUnlocked(0);
    Play(Grid(0, 3, 3), 3);
    EXPECT_EQ(Button(PerksType::Undo).ChargeText->text, "4");
    // The test makes no Refresh call of its own: 4 stored charges plus 2 must reach the label
    // through the event.
    PerkManager::Instance()->ChargeAPerk(PerksType::Undo, 2);
    EXPECT_EQ(Button(PerksType::Undo).ChargeText->text, "6") << "the charge event redraws every button";
}

TEST_F(PerkButtonTest, OnClickAlertsOrUsesThePerk) {
    BootUnlocked(0);
    // Six pictures on one open sheet.
    Play(Grid(0, 2, 9), 6);
    // Locked.
    Data(PerksType::Shuffle).UnlockLevel = 99;
    // It says at which level it opens, as the menu's gates do.
    ASSERT_TRUE(engine::ui::EventSystem::TapPath(root->world(), "GameUI/Panels/Game/Perks/Shuffle"));
    EXPECT_EQ(ShownAlerts(), (std::vector<std::string>{Strings::Format("menu.feature_locked", {"99"})}));
    EXPECT_FALSE(Button(PerksType::Shuffle).perk()->IsActive());
    // Lets the alert disappear. The checks compare the full list of visible alerts, so one left
    // over would fail the next comparison.
    StepSeconds(2.2);
    // Undo with an empty hand.
    Button(PerksType::Undo).On_Click();
    EXPECT_EQ(ShownAlerts(), (std::vector<std::string>{Strings::Get("alert.hand_empty")}));
    StepSeconds(2.2);
    // Hint with six different pictures in a seven-slot deck.
    std::vector<int> ids = Pictures();
    // Six different pictures cannot match, so all six tiles stay in the deck with one of the seven
    // slots free. Completing any triple takes two more tiles, which would make eight.
    ASSERT_EQ(ids.size(), 6u);
    for (int id : ids) TapPicture(id);
    StepSeconds(0.6);
    Data(PerksType::Hint).SetChargeCount(1);
    Button(PerksType::Hint).On_Click();
    EXPECT_EQ(ShownAlerts(), (std::vector<std::string>{Strings::Get("alert.hand_full")}));
    // A refused use leaves the charge in place.
    EXPECT_EQ(Data(PerksType::Hint).ChargeCount(), 1);
    // Usable with a charge: one charge goes, the perk runs and the badge follows.
    Data(PerksType::Undo).SetChargeCount(2);
    Button(PerksType::Undo).On_Click();
    EXPECT_TRUE(Button(PerksType::Undo).perk()->IsActive());
    EXPECT_EQ(Data(PerksType::Undo).ChargeCount(), 1);
    EXPECT_EQ(Button(PerksType::Undo).ChargeText->text, "1");
    // One of the six tiles has gone back to the board.
    EXPECT_EQ(GamePlayManager::Instance()->GetBlocks(State::InDeck).size(), 5u);
    // Pressed again while active: nothing.
    Button(PerksType::Undo).On_Click();
    // No frame has run since the first press, so the perk is still active and the second press
    // must not take the last charge.
    EXPECT_EQ(Data(PerksType::Undo).ChargeCount(), 1);
}

TEST_F(PerkButtonTest, TheHintPerkFliesItsTilesIntoTheDeckAndMakesTheMatch) {
    BootUnlocked(0);
    Play(Grid(0, 3, 3), 3);
    Data(PerksType::Hint).SetChargeCount(1);
    engine::ui::EventSystem::TapPath(root->world(), "GameUI/Panels/Game/Perks/Hint");
    EXPECT_EQ(GamePlayManager::Instance()->GetBlocks(State::InDeck).size(), 1u) << "the first at once";
    // With tiles leaving at 0, 0.1 and 0.2 s, this wait ends just after the third one.
    StepSeconds(0.25);
    EXPECT_EQ(GamePlayManager::Instance()->GetBlocks(State::Solved).size(), 3u) << "three, 0.1 s apart";
    // The tiles count as solved before the deck row has finished showing them, so the slots need
    // this extra time to empty.
    StepSeconds(0.6);
    for (const GUIDeckSlot* slot : UIDeck::Instance()->Slots()) EXPECT_EQ(slot->CurrentBlock(), nullptr);
    EXPECT_EQ(GamePlayManager::Instance()->GetBlocks(State::InPuzzle).size(), 6u);
}

TEST_F(PerkButtonTest, ShuffleRebuildsTheBoardWithTheNewFacesAndSlidesItBack) {
    BootUnlocked(0);
    Play(Grid(0, 3, 6), 6);
    Data(PerksType::Shuffle).SetChargeCount(1);
    // The list holds shared tiles, so reading it again after the press gives the new pictures of
    // the same tiles.
    const auto& board = GamePlayManager::Instance()->GetBlocks(State::InPuzzle);
    std::vector<int> before;
    for (const auto& tile : board) before.push_back(tile->Id());
    Button(PerksType::Shuffle).On_Click();
    std::vector<int> after;
    for (const auto& tile : board) after.push_back(tile->Id());
    // Six pictures, three of each, can lie in about 137 billion different orders, so a random deal
    // practically never repeats the old one.
    EXPECT_NE(before, after) << "eighteen tiles of six pictures dealt anew";
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    // Sorting removes the order and leaves the counts: no picture may be gained or lost, or some
    // tiles could no longer be matched in threes.
    EXPECT_EQ(before, after) << "the same pictures";
    for (const auto& tile : board) EXPECT_EQ(View(*tile)->Icon->picture, tile->IdIcon()) << "each cell shows its new face";
    StepSeconds(2.0);
    auto* sheet = UIGamePanel::Instance()->AvailablePuzzles()[0];
    EXPECT_TRUE(sheet->gameObject().activeSelf());
    // The comparison is exact, so the slide has to end on its target, not merely close to it.
    EXPECT_EQ(sheet->gameObject().GetComponent<engine::ui::RectTransform>()->anchoredPosition.x, 0.0f);
}

TEST_F(PerkButtonTest, TheIdleHighlightPointsAtAnAffordablePaidPerkElseAnyUnlockedOne) {
    BootUnlocked(50);
    Play(Grid(0, 3, 3), 3);
    const std::vector<GUIPerkButton*>& buttons = UIGamePanel::Instance()->PerkButtons();
    Data(PerksType::Hint).Cost = 100;   // not affordable
    Data(PerksType::Shuffle).Cost = 40;  // affordable
    Data(PerksType::Undo).Cost = 40;     // affordable, but not usable with an empty deck
    // With 50 coins and an empty deck, Shuffle is the only perk that is both affordable and
    // usable, so repeated draws must all agree.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(UIGamePanel::ChooseHighlight(buttons), &Button(PerksType::Shuffle));
    // Nothing affordable: any unlocked perk, never a locked one.
    Data(PerksType::Shuffle).Cost = 100;
    Data(PerksType::Undo).UnlockLevel = 99;
    bool sawHint = false, sawShuffle = false;
    // Two perks remain, each equally likely, so the chance that 40 draws miss one of them is about
    // two in a trillion.
    for (int i = 0; i < 40; ++i) {
        GUIPerkButton* chosen = UIGamePanel::ChooseHighlight(buttons);
        ASSERT_NE(chosen, nullptr);
        EXPECT_NE(chosen, &Button(PerksType::Undo));
        sawHint |= chosen == &Button(PerksType::Hint);
        sawShuffle |= chosen == &Button(PerksType::Shuffle);
    }
    EXPECT_TRUE(sawHint && sawShuffle) << "a uniformly random one";
    // With all three locked there is nothing to point at, and the answer is null.
    for (PerksType t : {PerksType::Hint, PerksType::Shuffle}) Data(t).UnlockLevel = 99;
    EXPECT_EQ(UIGamePanel::ChooseHighlight(buttons), nullptr);

    // In play: after 40 s without a match a perk is highlighted, then not again for 15 s.
    for (PerksType t : {PerksType::Hint, PerksType::Shuffle, PerksType::Undo}) Data(t).UnlockLevel = 1;
    // Makes Shuffle the only candidate again, so the test knows in advance which animator to
    // watch.
    Data(PerksType::Shuffle).Cost = 40;
    auto* animator = Button(PerksType::Shuffle).gameObject().GetComponentInChildren<engine::ui::Animator>(true);
    const int before = Played("sounds/PerkBoldSound");
    // Play has already used 3 s, so this ends at about 39 s, just short of the 40 s limit.
    StepSeconds(36.0);
    EXPECT_EQ(Played("sounds/PerkBoldSound"), before);
    bool bold = false;
    // Checks frame by frame for up to ten seconds, since a single look after a long wait could
    // miss the short time spent in this state.
    for (int i = 0; i < 600 && !bold; ++i) {
        Step();
        bold = animator->currentState() == "Bold";
    }
    EXPECT_TRUE(bold) << engine::Time::GameTime() << " " << GamePlayManager::Instance()->lastMatchFindedTime << " "
                      << static_cast<int>(GamePlayManager::Instance()->GameState()) << " " << UIGamePanel::Instance()->IsActive();
    EXPECT_EQ(Played("sounds/PerkBoldSound"), before + 1);
    // Ten seconds lie inside the 15 s pause, so the sound count must not move.
    StepSeconds(10.0);
    EXPECT_EQ(Played("sounds/PerkBoldSound"), before + 1);
}

TEST_F(PerkButtonTest, TheEighthSlotStaysLockedWithItsPriceUntilBought) {
    // 450 coins pay for one slot at 300 but not for two, which sets up both halves of the test.
    BootUnlocked(450);
    Play(Grid(0, 3, 3), 3);
    const auto& slots = UIDeck::Instance()->Slots();
    // Stops here if the row is shorter, because index 7 is read below.
    ASSERT_EQ(slots.size(), 8u);
    for (int i = 0; i < 7; ++i) EXPECT_FALSE(slots[static_cast<std::size_t>(i)]->IsLock()) << i;
    EXPECT_TRUE(slots[7]->IsLock());
    EXPECT_TRUE(slots[7]->LockLayout->activeSelf());
    EXPECT_EQ(slots[7]->CostText()->text, "300");

    ASSERT_TRUE(engine::ui::EventSystem::TapPath(root->world(), "GameUI/Panels/Game/Deck/Slot7"));
    auto* window = engine::ui::FindPath(root->world(), "GameUI/Windows/BuyGrid");
    ASSERT_TRUE(window->activeSelf());
    // Gives the window time to open before its buttons are tapped.
    StepSeconds(0.3);
    // No video in this build: the alert, and the window stays.
    ASSERT_TRUE(engine::ui::EventSystem::TapPath(root->world(), "GameUI/Windows/BuyGrid/Frame/Video"));
    EXPECT_EQ(ShownAlerts(), (std::vector<std::string>{Strings::Get("alert.no_video")}));
    EXPECT_TRUE(window->activeSelf());
    ASSERT_TRUE(engine::ui::EventSystem::TapPath(root->world(), "GameUI/Windows/BuyGrid/Frame/Buy"));
    StepFrames(2);
    EXPECT_FALSE(window->activeSelf());
    // 450 less the price of 300.
    EXPECT_EQ(Player::Instance()->Coin(), 150);
    for (auto* slot : slots) EXPECT_FALSE(slot->IsLock());

    // Not enough coins for a second buy: the shop question, and nothing is paid.
    GamePlayManager::Instance()->StartTheGame();
    StepSeconds(3.0);
    EXPECT_TRUE(slots[7]->IsLock()) << "the next level starts at seven slots";
    ASSERT_TRUE(engine::ui::EventSystem::TapPath(root->world(), "GameUI/Panels/Game/Deck/Slot7"));
    StepSeconds(0.3);
    ASSERT_TRUE(engine::ui::EventSystem::TapPath(root->world(), "GameUI/Windows/BuyGrid/Frame/Buy"));
    std::vector<UIDialogBox*> dialogs;
    // The search also returns dialogs that are not open, so the loop accepts only an active one
    // with the expected text.
    engine::ui::FindAllInChildren(*engine::ui::FindPath(root->world(), "UIManager/Dialogs"), dialogs);
    bool asked = false;
    for (auto* d : dialogs) {
        asked |= d->gameObject().activeInHierarchy() && d->DialogText &&
                 d->DialogText->text == Strings::Get("dialog.no_coin_shop");
    }
    EXPECT_TRUE(asked);
    // 150 coins do not cover 300, so the balance, the lock and the purchase window all stay as
    // they were behind the question.
    EXPECT_EQ(Player::Instance()->Coin(), 150);
    EXPECT_TRUE(slots[7]->IsLock());
    EXPECT_TRUE(window->activeSelf());
}

}  // namespace

namespace {

// A perk the player cannot pay for asks whether to visit the shop; yes opens it.
TEST_F(PerkButtonTest, APerkThePlayerCannotAffordAsksToOpenTheShop) {
    // Ten coins must be less than the Hint's price in the loaded content, since this test does not
    // set a price of its own.
    BootUnlocked(10);
    Play(Grid(0, 3, 3), 3);
    // A charge would be spent instead of coins and the question would never come up, so there must
    // be none.
    ASSERT_EQ(Data(PerksType::Hint).ChargeCount(), 0);
    ASSERT_TRUE(engine::ui::EventSystem::TapPath(root->world(), "GameUI/Panels/Game/Perks/Hint"));
    StepSeconds(0.3);
    UIDialogBox* question = nullptr;
    std::vector<UIDialogBox*> dialogs;
    engine::ui::FindAllInChildren(*engine::ui::FindPath(root->world(), "UIManager/Dialogs"), dialogs);
    for (auto* d : dialogs) {
        if (d->gameObject().activeInHierarchy() && d->DialogText->text == Strings::Get("dialog.no_coin_shop")) question = d;
    }
    ASSERT_NE(question, nullptr) << "no shop question";
    // Asking alone costs nothing.
    EXPECT_EQ(Player::Instance()->Coin(), 10);
    // Answers yes through the dialog's own handler; the shop then gets half a second to open.
    question->Ok_OnClick();
    StepSeconds(0.5);
    UIWindow* shopWindow = GUIManager::Instance()->Window("ShopWindow");
    ASSERT_NE(shopWindow, nullptr);
    EXPECT_TRUE(shopWindow->IsOpen());
}

}  // namespace
