/*
 * Tests the coins and items that fly across the screen to a target. The curve is checked on its
 * own, without a world, while the other tests build the game screens, launch flights through
 * UIItemDropedManager and step simulated time. They follow a coin from launch through landing and
 * back into its pool, whose idle and made counts show whether objects are reused.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/GameScreens.hpp"
#include "engine/ui/Components.hpp"
#include "engine/ui/UiTree.hpp"
#include "tests/support/WorldFixture.hpp"
#include "ui/GUIManager.hpp"
#include "ui/Pool.hpp"
#include "ui/UIDropItem.hpp"
#include "ui/UIItemDropedManager.hpp"

namespace {

using engine::Vector2;

TEST(UIDropItemPath, LeavesAndReachesTheLineAndBowsToTheLeftAtHalfTime) {
    const Vector2 a{100, 1000}, b{500, 1000};  // travelling right along the screen
    const float T = 0.5f;
    Vector2 start = UIDropItem::PathPoint(a, b, T, 1.0f, 0.0f);
    Vector2 end = UIDropItem::PathPoint(a, b, T, 1.0f, T);
    EXPECT_FLOAT_EQ(start.x, a.x);
    EXPECT_FLOAT_EQ(start.y, a.y);
    EXPECT_FLOAT_EQ(end.x, b.x);
    EXPECT_FLOAT_EQ(end.y, b.y);
    Vector2 mid = UIDropItem::PathPoint(a, b, T, 1.0f, T / 2);
    EXPECT_FLOAT_EQ(mid.x, 300.0f);
    // Left of travelling right is up the screen (y down): furthest out at half time.
    EXPECT_LT(mid.y, 1000.0f);
    // The line is 400 long and the flight lasts 0.5 s, so the bow is 400 * 0.5 / 4 = 50 and the
    // midpoint lies at y = 950. The tolerance absorbs float rounding.
    EXPECT_NEAR(mid.y, 1000.0f - 400.0f * T / 4.0f, 1e-3f);
    Vector2 quarter = UIDropItem::PathPoint(a, b, T, 1.0f, T / 4);
    EXPECT_GT(quarter.y, mid.y);
    EXPECT_GT(UIDropItem::PathPoint(a, b, T, -1.0f, T / 2).y, 1000.0f) << "a negative factor bows the other way";
}

class DropItemTest : public testsupport::WorldTest {
protected:
    DropItemTest() { BuildGameScreens(world()); }
    // Coins resting in the pool are inactive, so the activeSelf test leaves just those in flight.
    // The name test drops items cloned from other prefabs.
    std::vector<UIDropItem*> Coins() {
        std::vector<UIDropItem*> all, coins;
        engine::ui::FindAllInChildren(UIItemDropedManager::Instance()->gameObject(), all);
        for (auto* item : all) {
            if (item->gameObject().name() == "Coin(Clone)" && item->gameObject().activeSelf()) coins.push_back(item);
        }
        return coins;
    }
};

TEST_F(DropItemTest, ACoinShowerLaunchesOneCoinPerCoinUpToTenFirstExactlyAtTheDropPoint) {
    auto* drops = UIItemDropedManager::Instance();
    ASSERT_NE(drops, nullptr);
    Step();
    drops->DropCoin({300, 900, 0}, 3);
    auto first = Coins();
    ASSERT_EQ(first.size(), 1u) << "one at once, the next 0.05 s later";
    const Vector2 at = UIDropItem::WorldCenter(first[0]->gameObject());
    EXPECT_NEAR(at.x, 300.0f, 0.01f);
    EXPECT_NEAR(at.y, 900.0f, 0.01f);
    // The other two coins follow at 0.05 s and 0.10 s, so 0.2 s covers both launches while the
    // first coin is still in the air.
    StepSeconds(0.2);
    EXPECT_EQ(Coins().size(), 3u);
    for (auto* coin : Coins()) {
        const Vector2 p = UIDropItem::WorldCenter(coin->gameObject());
        EXPECT_LE(std::fabs(p.x - 300.0f), UIItemDropedManager::kCoinScatter + 0.01f);
        const Vector2 to = GUIManager::Instance()->CoinPos();
        EXPECT_FLOAT_EQ(coin->Destination().x, to.x);
        EXPECT_FLOAT_EQ(coin->Destination().y, to.y);
    }
    StepSeconds(2.0);
    EXPECT_TRUE(Coins().empty()) << "all landed and went back to the pool";
    ASSERT_EQ(drops->controlers().size(), 1u);
    EXPECT_EQ(drops->controlers()[0].ItemPool->idleCount(), 3u);

    drops->DropCoin({300, 900, 0}, 250);
    StepSeconds(1.0);
    // The 250 coins are cut to ten launches: three idle coins and seven new ones, so the pool has
    // made 3 + 7 = 10. Without reuse the count would be 13.
    EXPECT_EQ(drops->controlers()[0].ItemPool->madeCount(), 10u) << "ten at most, three of them reused";
}

TEST_F(DropItemTest, AFlightEndsOnItsTargetAndRunsItsCallbackOnce) {
    auto* drops = UIItemDropedManager::Instance();
    Step();
    int arrived = 0;
    auto* item = drops->DropItem(drops->Coin, {100, 100, 0}, {700, 1500, 0}, [&] { ++arrived; });
    ASSERT_NE(item, nullptr);
    StepSeconds(0.3);
    EXPECT_EQ(arrived, 0);
    StepSeconds(1.5);
    EXPECT_EQ(arrived, 1);
    EXPECT_FALSE(item->gameObject().activeSelf());
    EXPECT_EQ(drops->controlers()[0].ItemPool->idleCount(), 1u) << "back in its pool";
    auto* again = drops->DropItem(drops->Coin, {100, 100, 0}, {700, 1500, 0}, nullptr);
    EXPECT_EQ(again, item) << "and reused";
}

}  // namespace
