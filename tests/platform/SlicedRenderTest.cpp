/*
 * Draws a nine-part picture into offscreen targets and reads single pixels back to see which part
 * landed where. The fixture writes the picture to a folder of its own and builds a canvas with one
 * sliced image. The tests then change that image's box, type, fade or rotation, render again and
 * compare pixels with PartColour. One test compares two targets with each other instead, one
 * drawing everything and one with the default options, to show that the shortcuts change no pixel.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <filesystem>
#include <string>

#include "engine/ui/Components.hpp"
#include "engine/ui/UiTree.hpp"
#include "platform/sdl/Offscreen.hpp"
#include "tests/support/WorldFixture.hpp"

using namespace engine;
using namespace engine::ui;

namespace {

// A 40 x 40 picture whose nine parts (borders of 10) each have their own colour,
// so every output pixel tells which part it came from.
constexpr int kSide = 40, kBorder = 10;
// Red tells the column and green the row, each 40, 130 or 220, so those two channels are enough to
// name a part. Blue falls from 200 to 80. The centre part (1, 1) is 130, 130, 140.
SDL_Color PartColour(int column, int row) {
    return SDL_Color{static_cast<Uint8>(40 + column * 90), static_cast<Uint8>(40 + row * 90),
                     static_cast<Uint8>(200 - (column + row) * 30), 255};
}

class SlicedRenderTest : public testsupport::WorldTest {
protected:
    SlicedRenderTest() {
        // SDL reads these hints when it starts video and creates a renderer, so they are set
        // before a test makes its first target.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        // The process id keeps test processes running side by side out of each other's folder,
        // which the destructor deletes.
        assets = std::filesystem::temp_directory_path() / ("sliced-" + std::to_string(::getpid()));
        std::filesystem::create_directories(assets / "ui");
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kSide, kSide, 32, SDL_PIXELFORMAT_RGBA32);
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                // Pixels 0 to 9 belong to the first column or row, 10 to 29 to the middle one and
                // 30 to 39 to the last.
                SDL_Color c = PartColour(x < kBorder ? 0 : x < kSide - kBorder ? 1 : 2,
                                         y < kBorder ? 0 : y < kSide - kBorder ? 1 : 2);
                static_cast<Uint32*>(s->pixels)[y * (s->pitch / 4) + x] = SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a);
            }
        }
        IMG_SavePNG(s, (assets / "ui" / "frame.png").string().c_str());
        SDL_FreeSurface(s);
        canvas = &CreateCanvas(world(), "Canvas");
        GameObject& node = CreateNode(world(), "Frame", canvas);
        rect = node.GetComponent<RectTransform>();
        rect->PlaceTopLeft(100, 200, 600, 300);
        image = &node.AddComponentWith<Image>([](Image& i) {
            i.picture = "ui/frame";
            i.type = ImageType::Sliced;
            i.border = {kBorder, kBorder, kBorder, kBorder};
        });
        Step();
    }
    ~SlicedRenderTest() override { std::filesystem::remove_all(assets); }

    std::unique_ptr<platform::sdl::OffscreenTarget> Target(int w, int h) {
        std::string error;
        auto target = platform::sdl::OffscreenTarget::Create(w, h, assets, error);
        EXPECT_NE(target, nullptr) << error;
        return target;
    }
    // Decodes through the surface's own format, so the channel order does not matter. It takes
    // four bytes a pixel and checks no bounds: x and y must lie on the surface.
    static SDL_Color At(const SDL_Surface* s, int x, int y) {
        SDL_Color c{};
        SDL_GetRGBA(static_cast<const Uint32*>(s->pixels)[y * (s->pitch / 4) + x], s->format, &c.r, &c.g, &c.b, &c.a);
        return c;
    }
    // The part each probe must show, with the colour scaled by the fade.
    void ExpectParts(const SDL_Surface* s, int x0, int y0, int w, int h, int corner, float alpha = 1.0f) {
        struct Probe {
            int x, y, column, row;
        };
        // Probes sit on both sides of the borders: with a corner of 10, the pixel at +9,+9 is
        // still corner while +10,+1 is already the top edge.
        const Probe probes[] = {
            {0, 0, 0, 0},                    {corner - 1, corner - 1, 0, 0},  // the corner ends where the border does
            {corner, 1, 1, 0},               {w / 2, corner - 1, 1, 0},       {w - corner - 1, 0, 1, 0},
            {w - 1, 0, 2, 0},                {w - corner, corner - 1, 2, 0},  {1, h / 2, 0, 1},
            {corner - 1, corner, 0, 1},      {w / 2, h / 2, 1, 1},            {corner, h - corner - 1, 1, 1},
            {w - 1, h / 2, 2, 1},            {0, h - 1, 0, 2},                {w / 2, h - 1, 1, 2},
            {w - 1, h - 1, 2, 2},            {w - corner, h - corner, 2, 2},
        };
        for (const Probe& p : probes) {
            const SDL_Color got = At(s, x0 + p.x, y0 + p.y);
            const SDL_Color want = PartColour(p.column, p.row);
            SCOPED_TRACE("at +" + std::to_string(p.x) + ",+" + std::to_string(p.y));
            // A faded image lies over black, so the expected channel is simply scaled: 220 at
            // 128/255 is about 110. The tolerance of 3 leaves room for rounding.
            EXPECT_NEAR(got.r, want.r * alpha, 3);
            EXPECT_NEAR(got.g, want.g * alpha, 3);
            EXPECT_NEAR(got.b, want.b * alpha, 3);
        }
        // Just outside the box: the black of the cleared output.
        const SDL_Color outside = At(s, x0 + w, y0 + h / 2);
        EXPECT_EQ(outside.r + outside.g + outside.b, 0);
    }

    std::filesystem::path assets;
    GameObject* canvas = nullptr;
    RectTransform* rect = nullptr;
    Image* image = nullptr;
};

TEST_F(SlicedRenderTest, CornersKeepTheirSizeEdgesStretchOneWayTheCentreBoth) {
    struct Case {
        int outW, outH, x0, y0, w, h, corner;
    };
    auto& group = canvas->AddComponent<CanvasGroup>();
    // The corners follow the screen's scale, never the box's size.
    for (const Case& c : {Case{1080, 1920, 100, 200, 600, 300, 10}, Case{540, 960, 50, 100, 300, 150, 5}}) {
        // The reference space is 1080 x 1920, so the 540 x 960 output halves everything: the box
        // at 100,200 of 600 x 300 lands at 50,100 with 300 x 150, and the border of 10 becomes 5.
        SCOPED_TRACE(std::to_string(c.outW) + "x" + std::to_string(c.outH));
        auto target = Target(c.outW, c.outH);
        ASSERT_NE(target, nullptr);
        target->Render(world());
        ExpectParts(target->surface(), c.x0, c.y0, c.w, c.h, c.corner);
        // Faded, the image takes the blended path: the same parts, half as bright.
        group.alpha = 0.5f;
        target->Render(world());
        ExpectParts(target->surface(), c.x0, c.y0, c.w, c.h, c.corner, 128.0f / 255.0f);
        // Back to full, or the next case's first draw would be faded too.
        group.alpha = 1.0f;
    }
}

TEST_F(SlicedRenderTest, ABoxSmallerThanTwoBordersShrinksThemAndSimpleStretchesTheWhole) {
    auto target = Target(1080, 1920);
    ASSERT_NE(target, nullptr);
    // Two borders of 10 need 20 pixels but the box has 16, so each gets 8: columns 100 to 107 show
    // the left part, 108 to 115 the right, and no middle column is left. The height of 600 has
    // room, so the top corner still covers rows 200 to 209.
    rect->PlaceTopLeft(100, 200, 16, 600);
    target->Render(world());
    const SDL_Surface* s = target->surface();
    // Across, the borders share the 16 pixels; down, the edges stretch as usual.
    for (auto [x, y, column, row] : {std::array{100, 200, 0, 0}, std::array{107, 209, 0, 0}, std::array{108, 200, 2, 0},
                                     std::array{115, 799, 2, 2}, std::array{104, 500, 0, 1}, std::array{111, 500, 2, 1}}) {
        const SDL_Color got = At(s, x, y), want = PartColour(column, row);
        EXPECT_EQ(got.r, want.r) << x << "," << y;
        EXPECT_EQ(got.g, want.g) << x << "," << y;
    }
    rect->PlaceTopLeft(100, 200, 600, 300);
    image->type = ImageType::Simple;
    target->Render(world());
    // Simple scales the whole picture: its corner part now reaches a quarter of the way in.
    const SDL_Color corner = At(target->surface(), 100 + 600 / 4 - 30, 200 + 300 / 4 - 20);
    EXPECT_EQ(corner.r, PartColour(0, 0).r);
    EXPECT_EQ(corner.g, PartColour(0, 0).g);
}

TEST_F(SlicedRenderTest, KeptLayerAndCullingMatchTheFullDrawWhileTheFrameResizes) {
    auto plain = Target(540, 960);
    auto fast = Target(540, 960);
    ASSERT_TRUE(plain && fast);
    // This target redraws everything each frame and serves as the reference; the other keeps the
    // default options.
    plain->ui().SetOptions({.retainedLayer = false, .opaqueCulling = false});
    // An opaque frame over the first: its centre hides the other's middle.
    GameObject& over = CreateNode(world(), "Over", canvas);
    over.GetComponent<RectTransform>()->PlaceTopLeft(120, 220, 500, 240);
    // Copies only the ImageSettings part of the image, so the new component takes the same
    // picture, type and border and keeps the rest of its own state.
    over.AddComponentWith<Image>([&](Image& i) { static_cast<ImageSettings&>(i) = *image; });
    auto differing = [&] {
        plain->Render(world());
        fast->Render(world());
        const SDL_Surface *a = plain->surface(), *b = fast->surface();
        long long n = 0;
        for (int y = 0; y < a->h; ++y) {
            for (int x = 0; x < a->w; ++x) {
                n += std::memcmp(static_cast<const Uint8*>(a->pixels) + y * a->pitch + x * 4,
                                 static_cast<const Uint8*>(b->pixels) + y * b->pitch + x * 4, 4) != 0;
            }
        }
        return n;
    };
    EXPECT_EQ(differing(), 0);
    auto stats = fast->Render(world());
    EXPECT_EQ(stats.redrawnPixels, 0) << "a still frame comes from the kept layer";
    // The widths grow, shrink and return; 18 is less than two borders of 10, so the squeezed case
    // is covered as well.
    for (float width : {640.0f, 300.0f, 18.0f, 600.0f}) {
        rect->sizeDelta.x = width;
        EXPECT_EQ(differing(), 0) << "width " << width;
    }
    over.GetComponent<RectTransform>()->localScale = {0.9f, 1.1f};
    EXPECT_EQ(differing(), 0);
}

TEST_F(SlicedRenderTest, ATurnedFrameStillDrawsItsNineParts) {
    auto target = Target(1080, 1920);
    ASSERT_NE(target, nullptr);
    rect->PlaceTopLeft(240, 600, 600, 600);
    rect->pivot = {0.5f, 0.5f};
    // With the pivot in the middle, the position names the centre: 240 + 300 = 540 and 600 + 300 =
    // 900. The box is square, so a quarter turn covers the same pixels.
    rect->anchoredPosition = {540, 900};
    rect->rotation = 90.0f;
    const auto stats = target->Render(world());
    EXPECT_EQ(stats.images, 1);
    const SDL_Surface* s = target->surface();
    const SDL_Color centre = At(s, 540, 900), want = PartColour(1, 1);
    EXPECT_EQ(centre.r, want.r);
    EXPECT_EQ(centre.g, want.g);
    // Turned a quarter clockwise, the top-left corner part lies at the top right, still 10 pixels.
    const SDL_Color corner = At(s, 540 + 300 - 3, 900 - 300 + 3), wantCorner = PartColour(0, 0);
    EXPECT_EQ(corner.r, wantCorner.r);
    EXPECT_EQ(corner.g, wantCorner.g);
    // Fifteen pixels in from the right lies past the corner's 10. After the turn the former left
    // edge runs along the top, and it shares the corner's red of 40, so only green tells them
    // apart: 130 against 40.
    const SDL_Color edge = At(s, 540 + 300 - 15, 900 - 300 + 3);
    EXPECT_NE(edge.g, wantCorner.g) << "past the corner: an edge part";
}

}  // namespace
