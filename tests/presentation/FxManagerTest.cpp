/*
 * Checks how effect copies are handed out, hidden and taken back. Each template gets a pool of its
 * own, and a finished copy goes back there for the next request unless its callback flag is off.
 * The tests tell a reused copy from a new one by comparing pointers and the pool's made count.
 */
#include <gtest/gtest.h>

#include "app/GameScreens.hpp"
#include "engine/Time.hpp"
#include "engine/ui/UiTree.hpp"
#include "presentation/FxManager.hpp"
#include "tests/support/WorldFixture.hpp"
#include "ui/Pool.hpp"

namespace {

// The play scene's own effect templates.
class FxManagerTest : public testsupport::WorldTest {
protected:
    FxManagerTest() {
        BuildGameScreens(world());
        fx = FxManager::Instance();
    }
    FxManager* fx = nullptr;
};

TEST_F(FxManagerTest, TwoAtOnceTakeTwoCopiesThatReturnToOnePoolAndAreReused) {
    ASSERT_NE(fx, nullptr);
    engine::Time::SetTimeScale(0.0f);  // effects run on real time
    ParticleFX* a = fx->GenerateExplodEffect({100, 200, 0});
    ParticleFX* b = fx->GenerateExplodEffect({-50, 0, 0});
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->gameObject().name(), "HintExplode(Clone)");
    EXPECT_TRUE(a->gameObject().activeSelf());
    EXPECT_EQ(a->gameObject().GetComponent<engine::ui::RectTransform>()->anchoredPosition, (engine::Vector2{100, 200}));
    ASSERT_EQ(fx->controlers().size(), 1u);
    Pool* pool = fx->controlers().front().FXPool;
    EXPECT_EQ(pool->madeCount(), 2u);
    StepSeconds(0.6);  // the explosion lasts 0.5 s
    EXPECT_FALSE(a->gameObject().activeSelf());
    EXPECT_FALSE(b->gameObject().activeSelf());
    // Two made and two idle: both copies came back to the pool they were taken from.
    EXPECT_EQ(pool->idleCount(), 2u);
    ParticleFX* again = fx->GenerateExplodEffect({0, 0, 0});
    // Either copy may come back first. The made count staying at 2 is what shows that no third was
    // created.
    EXPECT_TRUE(again == a || again == b);
    EXPECT_EQ(pool->madeCount(), 2u);
    // Another kind gets its own pool.
    fx->GenerateWinStars();
    EXPECT_EQ(fx->controlers().size(), 2u);
}

TEST_F(FxManagerTest, AnEffectThatDoesNotCallBackIsHiddenAndNeverReused) {
    ParticleFX* first = fx->Genrate(fx->CellShine, {0, 0, 0});
    ASSERT_NE(first, nullptr);
    // Cleared while the effect still runs. At its end the copy is hidden but does not return to
    // the pool, so the next request finds nothing idle and the made count goes to 2.
    first->FxmanagerCallBack = false;
    StepSeconds(0.5);
    EXPECT_FALSE(first->gameObject().activeSelf());
    ParticleFX* second = fx->Genrate(fx->CellShine, {0, 0, 0});
    EXPECT_NE(second, first);
    EXPECT_EQ(fx->controlers().front().FXPool->madeCount(), 2u);
    // A null template yields null and a log line, and the caller has to cope with that null.
    EXPECT_EQ(fx->Genrate(nullptr, {0, 0, 0}), nullptr);
    EXPECT_TRUE(log.Contains("template is missing"));
}

}  // namespace
