/*
 * Checks how node trees are cloned and searched. Instantiate is run on templates that mix
 * settings, children, listeners and a component that cannot be copied, and the clone is then
 * changed or stepped to show that the two live apart. The last test covers lookups by type and by
 * path, which must also see inactive nodes.
 */
#include <gtest/gtest.h>

#include "engine/ui/Animator.hpp"
#include "engine/ui/Layout.hpp"
#include "engine/ui/UiTree.hpp"
#include "tests/support/WorldFixture.hpp"

using namespace engine;
using namespace engine::ui;

namespace {

class InstantiateTest : public testsupport::WorldTest {};

// Holds state that makes no sense to copy.
class Uncopyable : public Component {};

TEST_F(InstantiateTest, CopiesTheWholeSubtreeWithItsSettings) {
    GameObject& canvas = CreateCanvas(world(), "Canvas");
    GameObject& pool = CreateNode(world(), "Pool", &canvas);
    GameObject& tile = CreateNode(world(), "Tile", &canvas);
    tile.GetComponent<RectTransform>()->PlaceTopLeft(10, 20, 108, 108);
    tile.AddComponentWith<Image>([](Image& i) {
        i.picture = "faces/fruits/03";
        i.fillAmount = 0.5f;
    });
    int clicks = 0;
    // The listener holds a reference to the local counter, so template and clone add to the same
    // number.
    tile.AddComponent<Button>().AddListener([&] { ++clicks; });
    GameObject& shadow = CreateNode(world(), "Shadow", &tile);
    shadow.SetActive(false);
    GameObject& label = CreateNode(world(), "Label", &tile);
    label.AddComponentWith<Text>([](Text& t) { t.text = "۱۲"; });

    // The parent is given here; tile itself hangs on the canvas, so the clone does not simply
    // follow its template.
    GameObject& copy = Instantiate(tile, &pool);
    EXPECT_EQ(copy.name(), "Tile(Clone)");
    EXPECT_EQ(copy.parent(), &pool);
    // Stops the test on a wrong count, because the lines below index into the children. Their
    // order is kept: Shadow, then Label.
    ASSERT_EQ(copy.children().size(), 2u);
    EXPECT_EQ(copy.children()[0]->name(), "Shadow");
    EXPECT_FALSE(copy.children()[0]->activeSelf());
    EXPECT_EQ(FindPath(world(), "Canvas/Pool/Tile(Clone)/Label")->GetComponent<Text>()->text, "۱۲");
    EXPECT_FLOAT_EQ(copy.GetComponent<RectTransform>()->sizeDelta.x, 108);
    EXPECT_EQ(copy.GetComponent<Image>()->picture, "faces/fruits/03");

    // A copy, not a share: changing it leaves the template alone.
    copy.GetComponent<Image>()->picture = "faces/animals/00";
    copy.GetComponent<RectTransform>()->anchoredPosition = {500, 500};
    copy.children()[1]->GetComponent<Text>()->text = "x";
    EXPECT_EQ(tile.GetComponent<Image>()->picture, "faces/fruits/03");
    EXPECT_FLOAT_EQ(tile.GetComponent<RectTransform>()->anchoredPosition.x, 10);
    EXPECT_EQ(label.GetComponent<Text>()->text, "۱۲");
    // Click handlers come along, as a template's wiring would.
    copy.GetComponent<Button>()->Click();
    EXPECT_EQ(clicks, 1);
    // Cloning a clone adds the suffix again.
    EXPECT_EQ(Instantiate(copy).name(), "Tile(Clone)(Clone)");
}

TEST_F(InstantiateTest, CopiedBehavioursRunAndUncopyableComponentsAreLeftOut) {
    GameObject& coin = CreateNode(world(), "Coin");
    coin.AddComponentWith<Animator>([](Animator& a) {
        a.states = {{"Spin", {Tween{TweenProperty::Rotation, {0, 0}, {360, 0}, 0, 1.0f, Ease::Linear}}, true}};
    });
    // Uncopyable adds nothing to Component, and that is enough for Instantiate to skip it with a
    // warning while the rest of the node is still cloned.
    coin.AddComponent<Uncopyable>();
    GameObject& copy = Instantiate(coin);
    EXPECT_EQ(copy.GetComponent<Uncopyable>(), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "cannot be copied"));
    ASSERT_NE(copy.GetComponent<Animator>(), nullptr);
    // The clone was made before any step, so both start from 0 degrees together. 16 steps of 1/64
    // add up to exactly 0.25 seconds, and 0.25 * 360 = 90.
    StepFrames(16, 1.0 / 64.0);  // a quarter of its one-second turn
    EXPECT_NEAR(copy.GetComponent<RectTransform>()->rotation, 90.0f, 0.01f);
    EXPECT_FLOAT_EQ(coin.GetComponent<RectTransform>()->rotation, 90.0f);  // the template spins on its own
}

TEST_F(InstantiateTest, FindByTypeSeesHiddenDescendants) {
    GameObject& root = CreateNode(world(), "Root");
    GameObject& hidden = CreateNode(world(), "Hidden", &root);
    hidden.SetActive(false);
    GameObject& deep = CreateNode(world(), "Deep", &hidden);
    deep.AddComponent<Toggle>();
    CreateNode(world(), "Other", &root).AddComponent<Toggle>();
    // The search goes depth first: Deep sits two levels down under the first child, yet comes
    // before Other, a direct child of the root.
    EXPECT_EQ(&FindInChildren<Toggle>(root)->gameObject(), &deep);
    std::vector<Toggle*> all;
    // The component type is taken from the vector's element type.
    FindAllInChildren(root, all);
    EXPECT_EQ(all.size(), 2u);
    // FindPath and PathOf are inverses here, and the inactive node in the middle does not break
    // the path.
    EXPECT_EQ(FindPath(world(), "Root/Hidden/Deep"), &deep);
    EXPECT_EQ(PathOf(deep), "Root/Hidden/Deep");
}

}  // namespace
