#include <gtest/gtest.h>

#include <SDL.h>

#include <set>
#include <unistd.h>
#include <string>
#include <vector>

#include "app/DemoScreen.hpp"
#include "engine/ui/UiTree.hpp"
#include "platform/sdl/Offscreen.hpp"
#include "tests/support/WorldFixture.hpp"
#include "ui/Strings.hpp"

using namespace engine;
using namespace engine::ui;
using platform::sdl::Letterbox;

namespace {

// Answers every text with a solid box of a fixed size and records what it was asked.
class BoxTextDrawer : public platform::sdl::ITextDrawer {
public:
    std::vector<std::string> asked;
    std::vector<float> sizes;
    platform::sdl::TextImage Draw(SDL_Renderer* renderer, const std::string& utf8, const TextStyle& style,
                                  int) override {
        asked.push_back(utf8);
        sizes.push_back(style.fontSize);
        if (!mTexture) {
            SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 100, 40, 32, SDL_PIXELFORMAT_RGBA32);
            SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 0, 0, 255));
            mTexture = SDL_CreateTextureFromSurface(renderer, s);
            SDL_FreeSurface(s);
        }
        return {mTexture, 100, 40};
    }
    void ClearCache() override {
        if (mTexture) SDL_DestroyTexture(mTexture);
        mTexture = nullptr;
    }
    ~BoxTextDrawer() override { ClearCache(); }

private:
    SDL_Texture* mTexture = nullptr;
};

class DemoScreenshotTest : public testsupport::WorldTest {
protected:
    DemoScreenshotTest() {
        // No display in CI: the software renderer on a memory surface needs none, and
        // these keep anything else SDL opens off the real drivers.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    }
    std::unique_ptr<platform::sdl::OffscreenTarget> Target(int w, int h) {
        std::string error;
        auto target = platform::sdl::OffscreenTarget::Create(w, h, std::filesystem::path("/nonexistent-assets"), error);
        EXPECT_NE(target, nullptr) << error;
        return target;
    }
    static Uint32 PixelAt(const SDL_Surface* s, int x, int y) {
        return static_cast<const Uint32*>(s->pixels)[y * (s->pitch / 4) + x];
    }
    static SDL_Color ColourAt(const SDL_Surface* s, int x, int y) {
        SDL_Color c{};
        SDL_GetRGBA(PixelAt(s, x, y), s->format, &c.r, &c.g, &c.b, &c.a);
        return c;
    }
};

TEST_F(DemoScreenshotTest, TheDemoScreenRendersHeadlessAndIsNotBlank) {
    BuildDemoScreen(world());
    Step();
    auto target = Target(1080, 1920);
    ASSERT_NE(target, nullptr);
    BoxTextDrawer texts;
    target->ui().SetTextDrawer(&texts);
    auto stats = target->Render(world());

    EXPECT_GE(stats.images, 145 + 7);  // both sheets and the deck, at least
    EXPECT_EQ(stats.placeholders, stats.images);  // no assets here: all placeholders
    EXPECT_EQ(stats.texts, 8);
    EXPECT_GT(target->DistinctColours(), 20);
    // The three texts reach the drawer as written.
    std::set<std::string> asked(texts.asked.begin(), texts.asked.end());
    for (const char* key : {"demo.title", "dialog.exit_question", "demo.banner"}) {
        EXPECT_TRUE(asked.count(Strings::Get(key))) << key;
    }

    // A tile's placeholder shows its tint: the corner of the 9 x 9 sheet that
    // the 8 x 8 sheet above leaves uncovered.
    GameObject* tile = FindPath(world(), "Demo/Board/Sheet0/Tile0_0");
    ASSERT_NE(tile, nullptr);
    Rect box = tile->GetComponent<RectTransform>()->WorldRect();
    SDL_Color px = ColourAt(target->surface(), static_cast<int>(box.x + 30), static_cast<int>(box.y + 30));
    Color tint = tile->GetComponent<Image>()->color;
    EXPECT_EQ(px.r, tint.r);
    EXPECT_EQ(px.g, tint.g);
    EXPECT_EQ(px.b, tint.b);

    std::string error;
    // Per process: other builds' suites may run this same test at the same time.
    auto path = std::filesystem::temp_directory_path() / ("doranik-demo-test-" + std::to_string(getpid()) + ".png");
    ASSERT_TRUE(target->SavePng(path, error)) << error;
    EXPECT_GT(std::filesystem::file_size(path), 1000u);
    std::filesystem::remove(path);
}

TEST_F(DemoScreenshotTest, AnOutputOfAnotherShapeGetsBarsAndNoLeftovers) {
    BuildDemoScreen(world());
    Step();
    auto target = Target(1200, 1000);  // wider than portrait: bars left and right
    ASSERT_NE(target, nullptr);
    SDL_FillRect(target->surface(), nullptr, SDL_MapRGB(target->surface()->format, 255, 0, 255));  // stale frame
    target->Render(world());
    Letterbox box = Letterbox::Fit(1200, 1000);
    EXPECT_NEAR(box.scale, 1000.0f / 1920.0f, 1e-6f);
    SDL_Color bar = ColourAt(target->surface(), 5, 500);
    EXPECT_EQ(bar.r + bar.g + bar.b, 0);
    SDL_Color inside = ColourAt(target->surface(), 600, 3);  // the background, below the bar edge
    EXPECT_FALSE(inside.r == 255 && inside.g == 0 && inside.b == 255);
    EXPECT_NE(inside.r + inside.g + inside.b, 0);
    EXPECT_EQ(target->DistinctColours(4096) > 20, true);
    // Full-size output: the background covers it all, nothing stale shows at the very corner.
    auto full = Target(1080, 1920);
    ASSERT_NE(full, nullptr);
    SDL_FillRect(full->surface(), nullptr, SDL_MapRGB(full->surface()->format, 255, 0, 255));
    full->Render(world());
    SDL_Color corner = ColourAt(full->surface(), 0, 0);
    EXPECT_FALSE(corner.r == 255 && corner.g == 0 && corner.b == 255);
}

TEST_F(DemoScreenshotTest, TextImagesSitInTheirBoxByAlignmentAndScaleWithTheOutput) {
    GameObject& canvas = CreateCanvas(world(), "Canvas");
    GameObject& node = CreateNode(world(), "Label", &canvas);
    node.GetComponent<RectTransform>()->PlaceTopLeft(0, 0, 1080, 400);
    auto& text = node.AddComponentWith<Text>([](Text& t) {
        t.text = "سلام";
        t.style.fontSize = 40;
        t.style.alignment = TextAlignment::Right;
        t.style.vertical = VerticalAlignment::Top;
    });
    auto target = Target(540, 960);  // half the reference size
    ASSERT_NE(target, nullptr);
    BoxTextDrawer texts;
    target->ui().SetTextDrawer(&texts);
    target->Render(world());
    ASSERT_EQ(texts.sizes.size(), 1u);
    EXPECT_FLOAT_EQ(texts.sizes[0], 20.0f);  // sizes reach the drawer in output pixels
    // Right and top: the 100 x 40 image ends at the box's right edge (x = 540 px).
    EXPECT_EQ(ColourAt(target->surface(), 539, 1).r, 255);
    EXPECT_EQ(ColourAt(target->surface(), 441, 39).r, 255);
    EXPECT_EQ(ColourAt(target->surface(), 439, 1).r, 0);
    EXPECT_EQ(ColourAt(target->surface(), 539, 41).r, 0);

    text.style.alignment = TextAlignment::Left;
    text.style.vertical = VerticalAlignment::Bottom;
    target->Render(world());
    EXPECT_EQ(ColourAt(target->surface(), 0, 199).r, 255);
    EXPECT_EQ(ColourAt(target->surface(), 539, 1).r, 0);
}

TEST_F(DemoScreenshotTest, GroupsFadeFillsCropAndMissingTextDrawersAreSaidOnce) {
    GameObject& canvas = CreateCanvas(world(), "Canvas");
    GameObject& bar = CreateNode(world(), "Bar", &canvas);
    bar.GetComponent<RectTransform>()->PlaceTopLeft(0, 0, 1080, 200);
    bar.AddComponentWith<Image>([](Image& i) {
        i.color = Color{0, 0, 255, 255};
        i.fillAmount = 0.25f;
    });
    GameObject& faded = CreateNode(world(), "Faded", &canvas);
    faded.GetComponent<RectTransform>()->PlaceTopLeft(0, 400, 1080, 200);
    faded.AddComponentWith<CanvasGroup>([](CanvasGroup& g) { g.alpha = 0.5f; });
    GameObject& inner = CreateNode(world(), "Inner", &faded);
    inner.GetComponent<RectTransform>()->Stretch();
    inner.AddComponentWith<Image>([](Image& i) { i.color = Color{255, 255, 255, 255}; });
    CreateNode(world(), "Words", &canvas).AddComponentWith<Text>([](Text& t) { t.text = "متن"; });

    auto target = Target(1080, 1920);
    ASSERT_NE(target, nullptr);
    target->Render(world());
    target->Render(world());
    EXPECT_EQ(ColourAt(target->surface(), 200, 100).b, 255);  // inside the filled quarter
    EXPECT_EQ(ColourAt(target->surface(), 540, 100).b, 0);    // beyond it
    SDL_Color half = ColourAt(target->surface(), 540, 500);
    EXPECT_NEAR(half.r, 128, 2);  // white at half alpha over black
    std::size_t said = 0;
    for (auto& line : log.lines()) said += line.text.find("no text drawer") != std::string::npos;
    EXPECT_EQ(said, 1u);
}

TEST_F(DemoScreenshotTest, RotationAndEveryFillMethodShowInThePixels) {
    GameObject& canvas = CreateCanvas(world(), "Canvas");
    auto image = [&](const char* name, float x, float y, float w, float h, auto configure) -> GameObject& {
        GameObject& node = CreateNode(world(), name, &canvas);
        auto* rt = node.GetComponent<RectTransform>();
        rt->PlaceTopLeft(x, y, w, h);
        rt->pivot = {0.5f, 0.5f};
        rt->anchoredPosition = {x + w * 0.5f, y + h * 0.5f};
        node.AddComponentWith<Image>([&](Image& i) {
            i.color = Color{255, 255, 255, 255};
            configure(i);
        });
        return node;
    };
    // A bar turned upright.
    image("Bar", 340, 940, 400, 40, [](Image&) {}).GetComponent<RectTransform>()->rotation = 90.0f;
    // A quarter pie from the top, clockwise.
    image("Pie", 0, 0, 400, 400, [](Image& i) {
        i.fillMethod = FillMethod::Radial;
        i.fillAmount = 0.25f;
    });
    // A bar a third full, filling upwards.
    image("Gauge", 600, 0, 100, 300, [](Image& i) {
        i.fillMethod = FillMethod::Vertical;
        i.fillAmount = 1.0f / 3.0f;
    });
    auto target = Target(1080, 1920);
    ASSERT_NE(target, nullptr);
    target->Render(world());
    auto lit = [&](int x, int y) { return ColourAt(target->surface(), x, y).r > 200; };
    EXPECT_TRUE(lit(540, 800));    // along the turned bar
    EXPECT_FALSE(lit(380, 960));   // where it lay before turning
    EXPECT_TRUE(lit(300, 100));    // the pie's top-right quarter
    EXPECT_FALSE(lit(100, 100));   // top-left: not reached yet
    EXPECT_FALSE(lit(300, 300));   // bottom-right: not reached yet
    EXPECT_TRUE(lit(650, 280));    // the gauge's bottom third
    EXPECT_FALSE(lit(650, 150));   // above it
}

}  // namespace
