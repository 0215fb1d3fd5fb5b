/*
 * Checks the rules of the looks shop: what a new player owns and wears, what a purchase costs,
 * what is stored, and which content files are refused. The fixture loads the game's own
 * customise.json into a small world of store, profile and manager, and records each equip event
 * raised after loading. Most of its tests act through the items or the manager, then compare the
 * worn item, the coins, the events and the stored keys. The plain tests at the end need no world,
 * as they only parse text.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "app/GamePaths.hpp"
#include "app/GameRoot.hpp"
#include "core/GameRules.hpp"
#include "engine/ContentFile.hpp"
#include "persistence/DataStore.hpp"
#include "persistence/Player.hpp"
#include "progression/CustomizeManager.hpp"
#include "tests/support/WorldFixture.hpp"

namespace {

using Type = Custom::CustomeType;
// The order matters: a face's SignPackIndex is a position in this list.
constexpr std::span<const char* const> kSets{GameRoot::kTileFaceSets};

// Reads the game's own file, so the prices, levels and counts expected by the tests follow its
// content and have to change with it.
CustomizeManager::Parsed GameItems() {
    return CustomizeManager::LoadFile(GamePaths::Current().content / "customise.json", kSets, GameRules::kMaxLevel);
}

// The profile and the customisation loaded through the store's pass, as at a start.
class CustomizeManagerTest : public testsupport::WorldTest {
protected:
    void Start() {
        auto& store = world().CreateObject("DataStore");
        auto& playerObject = world().CreateObject("Player");
        auto& customObject = world().CreateObject("CustomizeManager");
        player = &playerObject.AddComponent<Player>();
        // The items go in through the set-up callback, so the manager has its lists before the
        // store's load pass asks it to read what is owned and worn.
        manager = &customObject.AddComponentWith<CustomizeManager>([](CustomizeManager& m) { m.SetItems(GameItems()); });
        store.AddComponentWith<DataStore>([&](DataStore& s) {
            // The profile is listed ahead of the customisation, and both objects exist before the
            // store is given their addresses.
            s.Nodes = {DataClientInfo(&playerObject), DataClientInfo(&customObject)};
        });
        Step();
        // Cleared and subscribed only after the loading step, so an equip made while restoring the
        // stored choice is not mistaken for one made by the test. It also drops pointers to items
        // of an earlier world.
        equips.clear();
        mEquiped = CustomizeManager::OnCustomeEquiped.Subscribe(
            [this](Custom& custom, bool bought) { equips.emplace_back(&custom, bought); });
    }
    void Restart() {
        // The subscription is let go before the world it listened to is torn down. Start then
        // replaces the player and manager pointers, so references to items taken before a restart
        // must not be used after it.
        mEquiped = {};
        RebuildWorld();
        Start();
    }
    BlockFace& Face(std::size_t i) { return *manager->Blocks.at(i); }
    BoardBackground& Board(std::size_t i) { return *manager->Boards.at(i); }
    // Gives one mark per item in list order, so a comparison shows both that the right item is
    // worn and that no other one is: with the third of five faces worn it is false, false, true,
    // false, false.
    std::vector<bool> Equipped(Type type) {
        std::vector<bool> marks;
        for (Custom* c : manager->GetCustomesWithType(type)) marks.push_back(c->IsEquip());
        return marks;
    }

    Player* player = nullptr;
    CustomizeManager* manager = nullptr;
    // Each entry pairs the equipped item with its bought flag, which is true when Buy caused the
    // equip and false for a plain EquipeAcustome(item, false).
    std::vector<std::pair<Custom*, bool>> equips;

private:
    engine::Subscription mEquiped;
};

TEST_F(CustomizeManagerTest, NothingStoredOwnsTheFreeItemsAndWearsItemZero) {
    Start();
    ASSERT_EQ(manager->Boards.size(), 7u) << "the seven generated backgrounds";
    ASSERT_EQ(manager->Blocks.size(), 5u) << "the five generated face sets";
    EXPECT_EQ(manager->CurrendBoardBackground(), &Board(0));
    EXPECT_EQ(manager->CurrentBlockFace(), &Face(0));
    EXPECT_EQ(Equipped(Type::BoardBackground), (std::vector<bool>{true, false, false, false, false, false, false}));
    for (Custom* c : manager->GetCustomesWithType(Type::BLocks)) EXPECT_EQ(c->IsUnlock(), c->CoinCost == 0);
    // The colour-blind-safe set is among the free ones and says so.
    int readable = 0;
    for (auto& face : manager->Blocks) {
        if (!face->ReadableWithoutColour) continue;
        ++readable;
        EXPECT_EQ(kSets[static_cast<std::size_t>(face->SignPackIndex)], std::string("shapes"));
        EXPECT_EQ(face->CoinCost, 0);
        EXPECT_TRUE(face->IsUnlock());
    }
    EXPECT_EQ(readable, 1);
    // Tile faces first, then boards, each list in its order.
    auto faces = manager->GetCustomesWithType(Type::BLocks);
    ASSERT_EQ(faces.size(), 5u);
    EXPECT_EQ(faces[2], &Face(2));
    // The fragment "CurrentB" covers both "CurrentBoard" and "CurrentBlockes": a key that was
    // never stored is a normal first start and must not be reported as a bad index.
    EXPECT_FALSE(log.Contains(engine::LogLevel::Warning, "CurrentB"));
}

TEST_F(CustomizeManagerTest, BuyingNeedsTheCoinsAndTheLevelThenOwnsAndEquips) {
    Start();
    BlockFace& animals = Face(2);
    ASSERT_EQ(animals.CoinCost, 300);
    ASSERT_EQ(animals.UnlockLevel, 16);
    struct Case {
        int coins;
        int level;
    };
    // Too few coins, or a level below the item's: nothing changes.
    for (Case c : {Case{250, 16}, Case{300, 15}}) {
        player->SetCoin(c.coins);
        player->SetUnlockedLevel(c.level);
        EXPECT_FALSE(animals.Buy()) << c.coins << " coins at level " << c.level;
        EXPECT_EQ(player->Coin(), c.coins);
        EXPECT_FALSE(animals.IsUnlock());
        EXPECT_EQ(manager->CurrentBlockFace(), &Face(0));
        EXPECT_TRUE(equips.empty());
        // The key may be absent or hold another value; what must not be there is the 1 that marks
        // the item as owned.
        EXPECT_FALSE(prefs().HasKey("BLocks2") && prefs().GetInt("BLocks2") == 1);
    }
    // Exactly the required level and price, so both limits are inclusive, and 300 - 300 leaves 0
    // coins.
    player->SetUnlockedLevel(16);
    player->SetCoin(300);
    EXPECT_TRUE(animals.Buy());
    EXPECT_EQ(player->Coin(), 0);
    EXPECT_TRUE(animals.IsUnlock());
    EXPECT_EQ(manager->CurrentBlockFace(), &animals);
    EXPECT_EQ(Equipped(Type::BLocks), (std::vector<bool>{false, false, true, false, false}));
    ASSERT_EQ(equips.size(), 1u);
    EXPECT_EQ(equips[0], std::make_pair(static_cast<Custom*>(&animals), true));
    // Ownership has a key per item, built from the type and the index, while the worn item is
    // stored once per type as an index.
    EXPECT_EQ(prefs().GetInt("BLocks2"), 1);
    EXPECT_EQ(prefs().GetInt("CurrentBlockes"), 2);

    // Bought once is owned: buying it again takes nothing.
    player->SetCoin(500);
    EXPECT_TRUE(animals.Buy());
    EXPECT_EQ(player->Coin(), 500);
}

TEST_F(CustomizeManagerTest, EquipOnlyOwnedItemsAndKeepTheChoiceAcrossARestart) {
    Start();
    // The refusal is silent for listeners too: the worn board stays and no event is raised.
    manager->EquipeAcustome(Board(3), false);
    EXPECT_EQ(manager->CurrendBoardBackground(), &Board(0)) << "a board not owned is not worn";
    EXPECT_TRUE(equips.empty());

    manager->EquipeAcustome(Face(1), false);  // the free colour-blind-safe set
    ASSERT_EQ(equips.size(), 1u);
    EXPECT_EQ(equips[0], std::make_pair(static_cast<Custom*>(&Face(1)), false));
    EXPECT_EQ(Equipped(Type::BLocks), (std::vector<bool>{false, true, false, false, false}));

    // The 1000 coins drop to 600, so this board costs 400. The coins are checked again after the
    // restart, which shows that loading an owned board doesn't charge for it a second time.
    player->SetUnlockedLevel(40);
    player->SetCoin(1000);
    ASSERT_TRUE(Board(3).Buy());
    EXPECT_EQ(player->Coin(), 600);

    Restart();
    EXPECT_EQ(manager->CurrentBlockFace(), &Face(1));
    EXPECT_EQ(manager->CurrendBoardBackground(), &Board(3));
    EXPECT_TRUE(Board(3).IsUnlock());
    EXPECT_FALSE(Board(2).IsUnlock());
    EXPECT_EQ(player->Coin(), 600);
}

TEST_F(CustomizeManagerTest, ABadStoredIndexWearsTheFirstFreeItemAndSaysSo) {
    // Out of the list either way, or an item the player never bought.
    for (int stored : {7, 99, -1, 4}) {
        SCOPED_TRACE(stored);
        // Wipes what the previous round stored, including its mended index, and the log is cleared
        // below so that the warnings found belong to this round.
        prefs().DeleteAll();
        prefs().SetInt("CurrentBoard", stored);
        prefs().SetInt("CurrentBlockes", stored == 4 ? 3 : stored);
        log.Clear();
        Restart();
        EXPECT_EQ(manager->CurrendBoardBackground(), &Board(0));
        EXPECT_EQ(manager->CurrentBlockFace(), &Face(0));
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "stored \"CurrentBoard\""));
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "stored \"CurrentBlockes\""));
        // Saving writes the index of the item really worn, here 0, over the bad one.
        manager->Save();
        EXPECT_EQ(prefs().GetInt("CurrentBoard"), 0) << "the next save mends the value";
    }
}

TEST(CustomizeContentTest, TheGameFileAndTheBuiltInFreeItems) {
    const auto file = engine::ReadContentFile(GamePaths::Current().content / "customise.json");
    ASSERT_TRUE(file.ok()) << file.error;
    const auto parsed = CustomizeManager::Parse(file.text, kSets, GameRules::kMaxLevel);
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    // A refused file keeps exactly the free looks of the real one.
    const auto defaults = CustomizeManager::Defaults(kSets);
    // Lists the pictures of the items that cost nothing, in file order and with the readable flag
    // added, so a difference in order or flag fails the comparison as well as a missing item.
    auto freeOf = [](const std::vector<CustomizeManager::Item>& items) {
        std::vector<std::string> pictures;
        for (const auto& item : items) {
            if (item.cost == 0) pictures.push_back(item.picture + (item.readableWithoutColour ? " readable" : ""));
        }
        return pictures;
    };
    EXPECT_EQ(freeOf(parsed.boards), freeOf(defaults.boards));
    EXPECT_EQ(freeOf(parsed.faces), freeOf(defaults.faces));
    EXPECT_EQ(parsed.faces.size(), std::size(GameRoot::kTileFaceSets)) << "every generated set is offered";
}

// Each case departs from a file known to be good, and the error has to name the offending field,
// value or item.
TEST(CustomizeContentTest, RefusesWhatItCannotTrust) {
    const std::string face = R"({"set": "fruits", "cost": 0, "unlockLevel": 1})";
    const std::string board = R"({"picture": "backgrounds/5", "cost": 0, "unlockLevel": 1})";
    auto file = [&](const std::string& boards, const std::string& faces) {
        return R"({"boards": [)" + boards + R"(], "faces": [)" + faces + "]}";
    };
    // The plain file must pass first; otherwise the cases below could be refused for something
    // they share. The level limit is fixed at 2120 here, which puts 3000 out of range whatever the
    // game's own limit is.
    ASSERT_TRUE(CustomizeManager::Parse(file(board, face), kSets, 2120).ok());
    struct Case {
        std::string text;
        const char* says;
    };
    // The repeated fruits entry is reported by the picture it resolves to, faces/fruits/00, not by
    // its set name. A list given twice is refused outright, where a plain JSON read could quietly
    // keep just one of them.
    const Case cases[] = {
        {file(R"({"picture": "backgrounds/5", "cost": 10, "unlockLevel": 1})", face), "item 0 must be free"},
        {file(board, R"({"set": "cars", "cost": 0, "unlockLevel": 1})"), "unknown face set cars"},
        {file(board, face + R"(, {"set": "shapes", "cost": -5, "unlockLevel": 1})"), "cost -5"},
        {file(board, face + R"(, {"set": "shapes", "cost": 1.5, "unlockLevel": 1})"), "cost 1.5"},
        {file(board, face + R"(, {"set": "shapes", "cost": 5, "unlockLevel": 0})"), "unlock level 0"},
        {file(board, face + R"(, {"set": "shapes", "cost": 5, "unlockLevel": 3000})"), "unlock level 3000"},
        {file(board, face + R"(, {"set": "shapes", "cost": 5, "unlockLevel": 2, "colour": 1})"), "unknown field \"colour\""},
        {file(board, face + R"(, {"set": "shapes", "cost": 5, "unlockLevel": 2, "readableWithoutColour": 1})"), "not true or false"},
        {file(board, face + ", " + face), "repeats faces/fruits/00"},
        {file(board, R"({"cost": 0, "unlockLevel": 1})"), "lacks \"set\""},
        {file("", face), "\"boards\" lists no item"},
        {R"({"boards": [], "faces": [], "faces": []})", "twice"},
        {R"({"faces": [])", ""},
        {R"({"boards": [1], "faces": [], "shop": 1})", "unknown field \"shop\""},
    };
    for (const Case& c : cases) {
        const auto parsed = CustomizeManager::Parse(c.text, kSets, 2120);
        EXPECT_FALSE(parsed.ok()) << c.text;
        EXPECT_NE(parsed.error.find(c.says), std::string::npos) << parsed.error;
        // A refused file hands over no items at all, not even those read before the fault, so a
        // caller can't end up with half a shop.
        EXPECT_TRUE(parsed.boards.empty() && parsed.faces.empty());
    }
}

}  // namespace
