/*
 * Covers customisable items, from the rules of owning, unlocking and buying them to the button
 * that shows one and the manager that equips it. Items announce their changes through an event,
 * which is how a button keeps its lock and equipped marks current without being set again. The
 * fixture supplies a Player, whose level and coins decide what can be bought, and a block face
 * priced at 300 coins from level 16.
 */
#include <gtest/gtest.h>

#include "engine/ui/Components.hpp"
#include "engine/ui/UiTree.hpp"
#include "persistence/Player.hpp"
#include "progression/Custom.hpp"
#include "progression/CustomizeManager.hpp"
#include "tests/support/WorldFixture.hpp"
#include "ui/UICustomButton.hpp"

using engine::GameObject;
using engine::ui::CreateNode;
using engine::ui::Image;

namespace {

class CustomTest : public testsupport::WorldTest {
protected:
    CustomTest() {
        player = &world().CreateObject("Player").AddComponent<Player>();
        Step();
        face.CoinCost = 300;
        face.UnlockLevel = 16;
        face.Background = "faces/animals/03";
        face.SignPackIndex = 1;
    }
    // The node is switched off before the button component is added, so a test can see that
    // SetItem is what turns it on. The picture and the two marks are child nodes wired in by hand.
    UICustomButton& MakeButton() {
        GameObject& node = CreateNode(world(), "Item", &engine::ui::CreateCanvas(world(), "Canvas"));
        auto& icon = CreateNode(world(), "Icon", &node).AddComponent<Image>();
        GameObject& lock = CreateNode(world(), "Lock", &node);
        GameObject& equipped = CreateNode(world(), "Equiped", &node);
        node.SetActive(false);
        return node.AddComponentWith<UICustomButton>([&](UICustomButton& b) {
            b.InitAnimation = ButtonAnimationIn::Scale;
            b.Icon = &icon;
            b.LockLayout = &lock;
            b.EquipedLayout = &equipped;
        });
    }
    Player* player = nullptr;
    BlockFace face;
};

TEST_F(CustomTest, KindsAndFreeItemsAreOwned) {
    BoardBackground board;
    EXPECT_EQ(board.TypeOfCustome(), Custom::CustomeType::BoardBackground);
    EXPECT_EQ(face.TypeOfCustome(), Custom::CustomeType::BLocks);
    EXPECT_STREQ(CustomeTypeName(face.TypeOfCustome()), "BLocks");
    // At price 0 the stored flag no longer matters: the board counts as owned even after
    // SetUnlock(false), while the priced face follows its flag.
    board.CoinCost = 0;
    board.SetUnlock(false);
    EXPECT_TRUE(board.IsUnlock()) << "a free item is always owned";
    face.SetUnlock(false);
    EXPECT_FALSE(face.IsUnlock());
    face.SetUnlock(true);
    EXPECT_TRUE(face.IsUnlock());
}

TEST_F(CustomTest, BuyableFromItsLevel) {
    // The face opens at level 16, so 15 is the last level refused and 16 itself already counts.
    for (auto [level, buyable] : {std::pair{15, false}, std::pair{16, true}, std::pair{40, true}}) {
        player->SetUnlockedLevel(level);
        EXPECT_EQ(face.IsUnlockAbale(), buyable) << "level " << level;
    }
}

TEST_F(CustomTest, BuyPaysAndOwnsOnlyWithEnoughCoins) {
    int changes = 0;
    auto sub = face.OnCustomDataChanged.Subscribe([&] { ++changes; });
    player->SetUnlockedLevel(16);
    // With 250 of 300 coins the purchase must leave no trace: balance, ownership and change event
    // all stay as they were.
    player->SetCoin(250);
    EXPECT_FALSE(face.Buy());
    EXPECT_EQ(player->Coin(), 250);
    EXPECT_FALSE(face.IsUnlock());
    EXPECT_EQ(changes, 0);

    // Exactly the price is enough: 300 - 300 = 0.
    player->SetCoin(300);
    EXPECT_TRUE(face.Buy());
    EXPECT_EQ(player->Coin(), 0);
    EXPECT_TRUE(face.IsUnlock());
    EXPECT_EQ(changes, 1);

    BlockFace broken;
    // Paying -50 would raise the balance by 50, so Buy has to refuse before it touches the coins.
    broken.CoinCost = -50;
    EXPECT_FALSE(broken.Buy()) << "a negative price must not hand out coins";
    EXPECT_EQ(player->Coin(), 0);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "negative price"));
}

TEST_F(CustomTest, ButtonShowsTheItemAndFollowsItsChanges) {
    UICustomButton& button = MakeButton();
    // SetItem returns the button itself, so calls can be chained.
    EXPECT_EQ(&button.SetItem(&face), &button);
    EXPECT_TRUE(button.gameObject().activeSelf()) << "SetItem shows the button";
    EXPECT_EQ(button.CustomDate(), &face);
    EXPECT_EQ(button.Icon->picture, "faces/animals/03");
    EXPECT_TRUE(button.LockLayout->activeSelf());
    EXPECT_FALSE(button.EquipedLayout->activeSelf());

    // No second SetItem follows; the marks change because the button listens to the item it shows.
    face.Unlock();
    EXPECT_FALSE(button.LockLayout->activeSelf());
    face.SetEquipe(true);
    EXPECT_TRUE(button.EquipedLayout->activeSelf());

    // Reused for another item (a tab switch), it no longer follows the first one.
    BoardBackground board;
    board.Background = "backgrounds/2";
    button.SetItem(&board);
    EXPECT_EQ(button.Icon->picture, "backgrounds/2");
    EXPECT_TRUE(button.LockLayout->activeSelf());
    EXPECT_FALSE(button.EquipedLayout->activeSelf());
    // The button now shows the board, which is not equipped, so a change on the first face must
    // not light the mark.
    face.SetEquipe(true);
    EXPECT_FALSE(button.EquipedLayout->activeSelf());
    board.SetUnlock(true);
    board.SetEquipe(true);
    EXPECT_FALSE(button.LockLayout->activeSelf());
    EXPECT_TRUE(button.EquipedLayout->activeSelf());
}

TEST_F(CustomTest, ClickEquipsOnlyOwnedItems) {
    // The two faces differ in what matters here: the fruits cost 0 and are therefore owned, the
    // animals cost 300 and are not. They become Blocks[0] and Blocks[1].
    auto& manager = world().CreateObject("CustomizeManager").AddComponentWith<CustomizeManager>([](CustomizeManager& m) {
        CustomizeManager::Parsed items;
        items.faces = {{"faces/fruits/00", 0, 1, 0, false}, {"faces/animals/00", 300, 16, 1, false}};
        m.SetItems(items);
    });
    manager.Load();
    std::vector<std::pair<Custom*, bool>> equips;
    auto sub = CustomizeManager::OnCustomeEquiped.Subscribe([&](Custom& c, bool bought) { equips.emplace_back(&c, bought); });
    UICustomButton& button = MakeButton();
    // Clicked without an item, the button logs a warning and does nothing more.
    button.On_Click();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "before it got an item"));
    BlockFace& animals = *manager.Blocks[1];
    button.SetItem(&animals);
    button.On_Click();
    EXPECT_TRUE(equips.empty()) << "an item not owned is only selected";
    EXPECT_FALSE(animals.IsEquip());
    // Unlocked directly instead of bought, so the equip event that follows carries false as its
    // bought flag.
    animals.Unlock();
    button.On_Click();
    ASSERT_EQ(equips.size(), 1u);
    // The cast gives both pairs the same type; without it the right side would hold a BlockFace
    // pointer.
    EXPECT_EQ(equips[0], std::make_pair(static_cast<Custom*>(&animals), false));
    EXPECT_TRUE(animals.IsEquip());
    EXPECT_TRUE(button.EquipedLayout->activeSelf());
    EXPECT_FALSE(manager.Blocks[0]->IsEquip());
}

}  // namespace
