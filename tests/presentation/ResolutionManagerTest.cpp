/*
 * Checks how a stored graphics level becomes a render size, a quality preset and a shadow type,
 * and how a choice made by hand is saved and announced. The manager keeps its state in statics
 * that outlive the world, so a restart is played by rebuilding the world, resetting the statics
 * and creating the manager again. Screen size and stored level must be set before Create, because
 * adding the component is what applies them.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/Screen.hpp"
#include "presentation/ResolutionManager.hpp"
#include "tests/support/WorldFixture.hpp"

namespace {

class ResolutionManagerTest : public testsupport::WorldTest {
protected:
    // Reset before and after each test, so neither an earlier test in the process nor a later one
    // shares its level or shadow type.
    ResolutionManagerTest() { ResolutionManager::ResetStaticState(); }
    ~ResolutionManagerTest() override { ResolutionManager::ResetStaticState(); }
    void Create() { world().CreateObject("ResolutionManager").AddComponent<ResolutionManager>(); }
};

TEST_F(ResolutionManagerTest, StoredLevelRendersAtItsShareOfTheCappedResolution) {
    struct Case {
        int screenW, screenH;
        std::optional<int> stored;
        int renderW, renderH, preset;
        ShadowType shadow;
    };
    // The width is capped at 1920 with the height in proportion, then levels 0, 1 and 2 take 1,
    // 0.75 and 0.625 of it. For 2160 x 4680 at level 2: capped to 1920 x 4160, then 1200 x 2600.
    // The preset runs the other way, 2 minus the level, and only level 2 drops the shadow.
    const Case cases[] = {
        {1080, 2340, std::nullopt, 1080, 2340, 2, ShadowType::FakeShadow2D},
        {1080, 2340, 1, 810, 1755, 1, ShadowType::FakeShadow2D},
        {2160, 4680, 2, 1200, 2600, 0, ShadowType::NoShadow},
        {2160, 4680, 0, 1920, 4160, 2, ShadowType::FakeShadow2D},
        {1920, 1080, 1, 1440, 810, 1, ShadowType::FakeShadow2D},  // exactly the cap width
        {719, 1280, 2, 449, 800, 0, ShadowType::NoShadow},         // truncated, not rounded
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screenW << " x " << c.screenH << " level " << c.stored.value_or(-1));
        RebuildWorld();
        // The stored level of the case before must go too, or the case without one would read it.
        prefs().DeleteAll();
        ResolutionManager::ResetStaticState();
        engine::Screen::SetScreenSize(c.screenW, c.screenH);
        if (c.stored) prefs().SetInt("Quality", *c.stored);
        Create();
        EXPECT_EQ(engine::Screen::renderWidth(), c.renderW);
        EXPECT_EQ(engine::Screen::renderHeight(), c.renderH);
        EXPECT_TRUE(engine::Screen::fullScreen());
        EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), c.preset);
        EXPECT_EQ(ResolutionManager::CurrentShadowType(), c.shadow);
        // With nothing stored, level 0 is written back. The fallback of -1 makes a key that was
        // never written fail here.
        EXPECT_EQ(prefs().GetInt("Quality", -1), c.stored.value_or(0));
        EXPECT_EQ(prefs().PendingChangeCount(), 0u);  // saved
    }
}

TEST_F(ResolutionManagerTest, ChoosingByHandIsRememberedAndAnnounced) {
    engine::Screen::SetScreenSize(1080, 1920);
    Create();
    EXPECT_FALSE(ResolutionManager::ManualSet());
    // Starting up writes no manual flag, so the key appears only once a choice is made by hand.
    EXPECT_FALSE(prefs().HasKey("ManualGraphic"));
    std::vector<GraphicQuality> heard;
    auto token = ResolutionManager::OnGraphicChanged.Subscribe([&](GraphicQuality q) { heard.push_back(q); });

    ResolutionManager::SetGraphic(GraphicQuality::low, true);
    EXPECT_EQ(ResolutionManager::CurrenGraphicQuality(), GraphicQuality::low);
    EXPECT_TRUE(ResolutionManager::ManualSet());
    EXPECT_EQ(prefs().GetInt("ManualGraphic"), 1);
    EXPECT_EQ(prefs().GetInt("Quality"), 2);
    // The low level is stored as 2, and 1080 x 0.625 = 675.
    EXPECT_EQ(engine::Screen::renderWidth(), 675);
    EXPECT_EQ(heard, std::vector<GraphicQuality>{GraphicQuality::low});

    // A restart reads both keys back.
    RebuildWorld();
    // This wipes the choice from memory while the prefs stay, so the values checked after Create
    // can only come from the stored keys.
    ResolutionManager::ResetStaticState();
    Create();
    EXPECT_TRUE(ResolutionManager::ManualSet());
    EXPECT_EQ(ResolutionManager::CurrenGraphicQuality(), GraphicQuality::low);
}

TEST_F(ResolutionManagerTest, AnUnknownStoredLevelChangesNothingButIsKept) {
    engine::Screen::SetScreenSize(1080, 1920);
    // Only 0 to 2 are known levels. Unlike a missing key, which is replaced by 0, this value stays
    // stored, and the render size and preset are left as they were.
    prefs().SetInt("Quality", 7);
    Create();
    EXPECT_EQ(engine::Screen::renderWidth(), 0);  // never set
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 2);
    EXPECT_EQ(ResolutionManager::CurrentShadowType(), ShadowType::FakeShadow2D);
    EXPECT_EQ(prefs().GetInt("Quality"), 7);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "unknown graphics level 7"));
}

TEST_F(ResolutionManagerTest, ShadowTypeCyclesThroughAllThree) {
    std::vector<ShadowType> seen;
    // The reset leaves FakeShadow2D, so the first change gives NoShadow. The fourth shows that the
    // cycle wraps after three.
    for (int i = 0; i < 4; ++i) {
        ResolutionManager::ChangeShadowType();
        seen.push_back(ResolutionManager::CurrentShadowType());
    }
    EXPECT_EQ(seen, (std::vector<ShadowType>{ShadowType::NoShadow, ShadowType::RealShadow, ShadowType::FakeShadow2D,
                                            ShadowType::NoShadow}));
}

}  // namespace
