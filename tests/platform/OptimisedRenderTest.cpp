#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <memory>
#include <string>

#include "app/DemoScreen.hpp"
#include "engine/ui/UiTree.hpp"
#include "platform/sdl/Offscreen.hpp"
#include "platform/sdl/text/SdlTextDrawer.hpp"
#include "tests/support/WorldFixture.hpp"

using namespace engine;
using namespace engine::ui;

namespace {

// The kept layer, the unblended opaque cores and the culling must leave every
// pixel as the plain draw-everything path leaves it, frame after frame while
// the tree changes under them.
class OptimisedRenderTest : public testsupport::WorldTest {
protected:
    OptimisedRenderTest() {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    }
    void Build(const char* assets, int w, int h) {
        BuildDemoScreen(world(), {.tiles = 210, .texts = 22});
        Step();
        std::string error;
        plain = platform::sdl::OffscreenTarget::Create(w, h, assets, error);
        ASSERT_NE(plain, nullptr) << error;
        fast = platform::sdl::OffscreenTarget::Create(w, h, assets, error);
        ASSERT_NE(fast, nullptr) << error;
        plain->ui().SetOptions({.retainedLayer = false, .opaqueCulling = false});
        plain->ui().SetTextDrawer(&texts);
        fast->ui().SetTextDrawer(&texts);
    }
    // Renders both and counts the pixels that differ.
    long long RenderAndCompare(platform::sdl::UiRenderer::Stats& fastStats) {
        auto plainStats = plain->Render(world());
        fastStats = fast->Render(world());
        EXPECT_EQ(plainStats.images, fastStats.images);
        EXPECT_EQ(plainStats.texts, fastStats.texts);
        const SDL_Surface* a = plain->surface();
        const SDL_Surface* b = fast->surface();
        long long differing = 0;
        for (int y = 0; y < a->h; ++y) {
            const auto* ra = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(a->pixels) + y * a->pitch);
            const auto* rb = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(b->pixels) + y * b->pitch);
            for (int x = 0; x < a->w; ++x) differing += ra[x] != rb[x];
        }
        return differing;
    }
    Image& TileImage(const std::string& path) {
        GameObject* node = FindPath(world(), path);
        EXPECT_NE(node, nullptr) << path;
        return *node->GetComponent<Image>();
    }
    // A run of frames that each change something else: a tint, a move, a text, a fade, a hidden node.
    void ChangeTheTreeFrameByFrame(long long fullFrame) {
        platform::sdl::UiRenderer::Stats stats;
        ASSERT_EQ(RenderAndCompare(stats), 0);
        EXPECT_GT(stats.culled, 0);  // tiles of the lowest sheet lie under the ones above
        ASSERT_EQ(RenderAndCompare(stats), 0);
        EXPECT_EQ(stats.redrawnPixels, 0);  // nothing changed: the kept layer is shown as it is

        Image& covered = TileImage("Demo/Board/Sheet1/Tile3_4");
        covered.color = Color{200, 120, 120, 255};
        ASSERT_EQ(RenderAndCompare(stats), 0);
        EXPECT_GT(stats.redrawnPixels, 0);
        EXPECT_LT(stats.redrawnPixels, fullFrame / 50);  // only around the tile

        auto* moved = FindPath(world(), "Demo/Board/Sheet2/Tile2_2")->GetComponent<RectTransform>();
        moved->localScale = {1.2f, 1.2f};
        ASSERT_EQ(RenderAndCompare(stats), 0);
        moved->anchoredPosition.x += 37.0f;
        ASSERT_EQ(RenderAndCompare(stats), 0);

        FindPath(world(), "Demo/Banner/Text")->GetComponent<Text>()->text = "سطح ۱۳";
        ASSERT_EQ(RenderAndCompare(stats), 0);

        auto& group = FindPath(world(), "Demo/Deck")->AddComponent<CanvasGroup>();
        group.alpha = 0.5f;  // blended, scaled copies: no clipped redraw for them
        ASSERT_EQ(RenderAndCompare(stats), 0);
        group.alpha = 1.0f;
        ASSERT_EQ(RenderAndCompare(stats), 0);

        FindPath(world(), "Demo/Board/Sheet2")->SetActive(false);
        ASSERT_EQ(RenderAndCompare(stats), 0);
        FindPath(world(), "Demo/Board/Sheet2")->SetActive(true);
        ASSERT_EQ(RenderAndCompare(stats), 0);
        auto* coin = FindPath(world(), "Demo/TopBar/Coin")->GetComponent<RectTransform>();
        coin->rotation = 30.0f;
        ASSERT_EQ(RenderAndCompare(stats), 0);

        // In one frame: a tile taken out, one far from it tinted, the rotated coin
        // turned on and a node put in. The tree has a different number of items
        // now, yet only the boxes around the changes are redrawn.
        FindPath(world(), "Demo/Board/Sheet1/Tile3_4")->SetActive(false);
        TileImage("Demo/Board/Sheet2/Tile2_2").color = Color{120, 200, 120, 255};
        coin->rotation = 45.0f;
        GameObject& added = CreateNode(world(), "Added", FindPath(world(), "Demo/Deck"));
        added.AddComponentWith<Image>([](Image& i) {
            i.picture = "ui/coin";
            i.color = Color{255, 255, 255, 255};
        });
        ASSERT_EQ(RenderAndCompare(stats), 0);
        EXPECT_GT(stats.redrawnPixels, 0);
        EXPECT_LT(stats.redrawnPixels, fullFrame / 2);
        added.SetActive(false);
        FindPath(world(), "Demo/Board/Sheet1/Tile3_4")->SetActive(true);
        ASSERT_EQ(RenderAndCompare(stats), 0);
    }

    platform::sdl::text::SdlTextDrawer texts;
    std::unique_ptr<platform::sdl::OffscreenTarget> plain, fast;
};

TEST_F(OptimisedRenderTest, TheGeneratedArtDrawsTheSamePixelsEitherWay) {
    Build(DORANIK_ASSET_DIR, 1080, 1920);
    ASSERT_NE(plain, nullptr);
    ChangeTheTreeFrameByFrame(1080LL * 1920);
}

TEST_F(OptimisedRenderTest, PlaceholdersInALetterboxedWindowDrawTheSamePixelsEitherWay) {
    Build("/nonexistent-assets", 700, 960);
    ASSERT_NE(plain, nullptr);
    ChangeTheTreeFrameByFrame(700LL * 960);
}

}  // namespace
