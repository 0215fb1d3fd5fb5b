#include <gtest/gtest.h>

#include <SDL.h>

#include <string>

#include "engine/ui/ScrollRect.hpp"
#include "engine/ui/UiTree.hpp"
#include "platform/sdl/Offscreen.hpp"
#include "tests/support/WorldFixture.hpp"

using namespace engine;
using namespace engine::ui;

namespace {

// What lies wholly outside a scroll view's viewport is not drawn; what
// reaches into it is, and so is everything outside scroll views.
class ScrollCullingTest : public testsupport::WorldTest {
protected:
    ScrollCullingTest() {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    }
};

TEST_F(ScrollCullingTest, OnlyTheContentInTheViewportIsDrawn) {
    GameObject& canvas = CreateCanvas(world(), "Canvas");
    GameObject& view = CreateNode(world(), "View", &canvas);
    view.GetComponent<RectTransform>()->PlaceTopLeft(0, 400, 1080, 990);
    GameObject& content = CreateNode(world(), "Content", &view);
    auto& scroll = view.AddComponentWith<ScrollRect>([&](ScrollRect& s) { s.content = &content; });
    scroll.SetContentHeight(20 * 200);
    // Twenty rows of 150 units every 200: rows 0..4 reach into the first 990 units.
    for (int row = 0; row < 20; ++row) {
        GameObject& cell = CreateNode(world(), "Cell" + std::to_string(row), &content);
        cell.GetComponent<RectTransform>()->PlaceTopLeft(100, 200.0f * static_cast<float>(row), 300, 150);
        cell.AddComponentWith<Image>([](Image& i) { i.color = {200, 80, 40, 255}; });
    }
    // Outside any scroll view: always drawn.
    GameObject& header = CreateNode(world(), "Header", &canvas);
    header.GetComponent<RectTransform>()->PlaceTopLeft(0, 0, 1080, 100);
    header.AddComponentWith<Image>([](Image& i) { i.color = {40, 40, 200, 255}; });
    Step();

    std::string error;
    auto target = platform::sdl::OffscreenTarget::Create(540, 960, "/nonexistent-assets", error);
    ASSERT_NE(target, nullptr) << error;
    EXPECT_EQ(target->Render(world()).images, 5 + 1);
    // Moved by 360, the viewport shows 360..1350 of the content: rows 2 to 6.
    scroll.SetOffset(360);
    EXPECT_EQ(target->Render(world()).images, 5 + 1);
}

}  // namespace
