#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GUIDeckSlot.hpp"
#include "core/UIStar.hpp"
#include "engine/ui/Components.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiTree.hpp"
#include "tests/support/WorldFixture.hpp"
#include "ui/ScreenLoader.hpp"

using engine::GameObject;
using engine::ui::FindPath;

namespace {

// The screens as the game builds them, one thing shown one way everywhere.
class ConsistentScreensTest : public testsupport::WorldTest {
protected:
    void SetUp() override {
        for (const char* name : {"GameUI", "LoginUI"}) {
            ScreenBuild built = testsupport::GameScreens()->Build(world(), name);
            ASSERT_FALSE(built.refused) << name;
        }
    }
    float CentreX(const GameObject& node) {
        auto* rect = node.GetComponent<engine::ui::RectTransform>();
        return rect ? rect->WorldRect().Center().x : 0.0f;
    }
    // The pieces in the order their behaviour fills them.
    template <typename T>
    std::vector<float> InFillOrder(const std::string& path) {
        std::vector<float> xs;
        GameObject* row = FindPath(world(), path);
        EXPECT_NE(row, nullptr) << path;
        if (!row) return xs;
        std::vector<T*> pieces;
        engine::ui::FindAllInChildren(*row, pieces);
        for (T* piece : pieces) xs.push_back(CentreX(piece->gameObject()));
        return xs;
    }
    engine::ui::Image* ImageAt(const std::string& path) {
        GameObject* node = FindPath(world(), path);
        EXPECT_NE(node, nullptr) << path;
        return node ? node->GetComponent<engine::ui::Image>() : nullptr;
    }
};

// The game reads from the right: every row that fills one by one starts at
// its right end, every bar fills from its right end, so a one-star result
// lights the same (rightmost) star on the win window, on the map and on the
// star bar, and the deck takes its first tile at the right.
TEST_F(ConsistentScreensTest, RowsFillFromTheRightAndBarsFromTheirRightEnd) {
    const struct {
        const char* path;
        std::size_t count;
        std::vector<float> (ConsistentScreensTest::*order)(const std::string&);
    } rows[] = {
        {"GameUI/Windows/EndLevel/Frame/Stars", 3, &ConsistentScreensTest::InFillOrder<UIStar>},
        {"GameUI/Panels/StageMenu/Map/Content/LevelButton/Stars", 3, &ConsistentScreensTest::InFillOrder<UIStar>},
        {"GameUI/Panels/Game/TimeBar", 3, &ConsistentScreensTest::InFillOrder<UIStar>},
        {"GameUI/Panels/Game/Deck", 8, &ConsistentScreensTest::InFillOrder<GUIDeckSlot>},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path);
        const std::vector<float> xs = (this->*row.order)(row.path);
        ASSERT_EQ(xs.size(), row.count);
        for (std::size_t i = 1; i < xs.size(); ++i) {
            EXPECT_LT(xs[i], xs[i - 1]) << "piece " << i << " is right of " << i - 1;
        }
    }
    for (const char* fill : {"GameUI/Panels/Game/TimeBar/Fill", "GameUI/Windows/EndLevel/Frame/ProgressBar/Bar/Fill",
                             "UIManager/Login/LoadingBar/Fill"}) {
        SCOPED_TRACE(fill);
        engine::ui::Image* image = ImageAt(fill);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->fillMethod, engine::ui::FillMethod::Horizontal);
        EXPECT_TRUE(image->fillFromEnd) << "fills from the left";
    }
    // The chest a bar fills towards is at its left end.
    GameObject* chest = FindPath(world(), "GameUI/Windows/EndLevel/Frame/ProgressBar/Chest");
    GameObject* bar = FindPath(world(), "GameUI/Windows/EndLevel/Frame/ProgressBar/Bar");
    ASSERT_TRUE(chest && bar);
    EXPECT_LT(CentreX(*chest), CentreX(*bar));
}

// One way home: the loss window's button that leads to the menu looks and
// reads as the pause window's does.
TEST_F(ConsistentScreensTest, TheLossWindowsHomeButtonIsThePauseWindows) {
    const std::pair<const char*, const char*> homes = {"GameUI/Windows/LossWindow/Frame/Ok",
                                                       "GameUI/Windows/PauseWindow/Frame/Home"};
    engine::ui::Image* loss = ImageAt(homes.first);
    engine::ui::Image* pause = ImageAt(homes.second);
    ASSERT_TRUE(loss && pause);
    EXPECT_EQ(loss->picture, pause->picture);
    GameObject* lossLabel = FindPath(world(), std::string(homes.first) + "/Label/Text");
    GameObject* pauseLabel = FindPath(world(), std::string(homes.second) + "/Label/Text");
    ASSERT_TRUE(lossLabel && pauseLabel);
    EXPECT_EQ(lossLabel->GetComponent<engine::ui::Text>()->text, pauseLabel->GetComponent<engine::ui::Text>()->text);
    EXPECT_FALSE(pauseLabel->GetComponent<engine::ui::Text>()->text.empty());
}

}  // namespace
