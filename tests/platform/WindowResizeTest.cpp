#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/Input.hpp"
#include "engine/Screen.hpp"
#include "engine/ui/Components.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/UiTree.hpp"
#include "platform/sdl/Offscreen.hpp"
#include "platform/sdl/SdlWindow.hpp"
#include "tests/support/WorldFixture.hpp"

using engine::GameObject;
using namespace engine::ui;

namespace {

// A real window (SDL's dummy video driver: no display needed), driven by window
// events as a player's desktop sends them: resized, clicked.
class WindowResizeTest : public testsupport::WorldTest {
protected:
    void SetUp() override {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        std::string error;
        platform::sdl::WindowOptions options;
        options.width = 540;
        options.height = 960;
        window = platform::sdl::SdlWindow::Open(options, error);
        ASSERT_NE(window, nullptr) << error;
        // The render resolution the game asks for at start: the window's own.
        engine::Screen::SetResolution(540, 960, true);
        GameObject& canvas = CreateCanvas(world(), "Canvas");
        // Two round-cornered squares side by side: the left red, the right blue.
        for (auto [name, x, colour] : {std::tuple{"Red", 340.0f, engine::Color{255, 0, 0, 255}},
                                       std::tuple{"Blue", 740.0f, engine::Color{0, 0, 255, 255}}}) {
            GameObject& node = CreateNode(world(), name, &canvas);
            auto* rect = node.GetComponent<RectTransform>();
            rect->anchorMin = rect->anchorMax = {0, 0};
            rect->anchoredPosition = {x, 960.0f};
            rect->sizeDelta = {300, 300};
            node.AddComponentWith<Image>([&](Image& i) { i.color = colour; });
            int& clicks = std::string(name) == "Red" ? red : blue;
            node.AddComponent<Button>().AddListener([&clicks] { ++clicks; });
        }
    }
    void TearDown() override {
        window.reset();
        WorldTest::TearDown();
    }
    // One turn of the main loop.
    bool Turn() {
        window->PumpEvents();
        EventSystem::ProcessFrameInput(world());
        Step();
        return window->Present(world());
    }
    // Window pixels of one colour: their bounding box.
    SDL_Rect Find(Uint8 r, Uint8 g, Uint8 b) {
        int w = 0, h = 0;
        window->DrawableSize(w, h);
        std::vector<Uint32> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
        EXPECT_EQ(SDL_RenderReadPixels(window->renderer(), nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), w * 4), 0);
        int x0 = w, y0 = h, x1 = -1, y1 = -1;
        const Uint32 want = 0xFF000000u | (Uint32{r} << 16) | (Uint32{g} << 8) | b;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                if (pixels[static_cast<std::size_t>(y) * w + x] != want) continue;
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
        }
        return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
    }
    void Click(int x, int y) {
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event e{};
            e.type = type;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
            e.button.windowID = SDL_GetWindowID(window->handle());
            SDL_PushEvent(&e);
        }
    }

    // A finger event at a window pixel, as a touch screen sends it (normalised to the window).
    void Finger(Uint32 type, SDL_FingerID finger, const SDL_Rect& on) {
        int w = 0, h = 0;
        window->DrawableSize(w, h);
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = finger;
        e.tfinger.x = (static_cast<float>(on.x) + static_cast<float>(on.w) / 2.0f) / static_cast<float>(w);
        e.tfinger.y = (static_cast<float>(on.y) + static_cast<float>(on.h) / 2.0f) / static_cast<float>(h);
        e.tfinger.windowID = SDL_GetWindowID(window->handle());
        SDL_PushEvent(&e);
    }

    std::unique_ptr<platform::sdl::SdlWindow> window;
    int red = 0, blue = 0;
};

TEST_F(WindowResizeTest, TheDisplaySleepsAsTheDesktopSaysUntilTheGameKeepsItLit) {
    ASSERT_TRUE(Turn());
    EXPECT_TRUE(SDL_IsScreenSaverEnabled()) << "the desktop's own setting holds at first";
    engine::Screen::SetNeverSleep(true);
    Turn();
    EXPECT_FALSE(SDL_IsScreenSaverEnabled());
    engine::Screen::SetNeverSleep(false);
    Turn();
    EXPECT_TRUE(SDL_IsScreenSaverEnabled());
}

// One finger rests on the red square while a second taps the blue one.
TEST_F(WindowResizeTest, WithMultiTouchOffOnlyTheFirstFingerTaps) {
    ASSERT_TRUE(Turn());
    const SDL_Rect redSquare = Find(255, 0, 0), blueSquare = Find(0, 0, 255);
    ASSERT_GT(redSquare.w, 0);
    ASSERT_GT(blueSquare.w, 0);
    struct Case {
        bool multiTouch;
        int red, blue;
    };
    for (const Case c : {Case{false, 1, 0}, Case{true, 0, 1}}) {
        SCOPED_TRACE(c.multiTouch ? "multi-touch on" : "multi-touch off");
        red = blue = 0;
        engine::Input::SetMultiTouchEnabled(c.multiTouch);
        Finger(SDL_FINGERDOWN, 1, redSquare);
        Turn();
        Finger(SDL_FINGERDOWN, 2, blueSquare);
        Finger(SDL_FINGERUP, 2, blueSquare);
        Turn();
        Finger(SDL_FINGERUP, 1, redSquare);
        Turn();
        EXPECT_EQ(red, c.red);
        EXPECT_EQ(blue, c.blue);
    }
}

TEST_F(WindowResizeTest, AFrameThatChangesNothingIsNeitherDrawnNorShown) {
    EXPECT_TRUE(Turn());
    EXPECT_FALSE(Turn());
    EXPECT_FALSE(Turn());
    engine::ui::FindPath(world(), "Canvas/Red")->GetComponent<Image>()->color = engine::Color{255, 0, 0, 200};
    EXPECT_TRUE(Turn());
    EXPECT_EQ(window->presentedFrames(), 2);
}

// Drawn without the kept layer (as on a GPU), an unchanged frame is still not drawn.
TEST_F(WindowResizeTest, WithoutTheKeptLayerAnUnchangedFrameIsNotDrawnEither) {
    Step();
    std::string error;
    auto target = platform::sdl::OffscreenTarget::Create(540, 960, "/nonexistent-assets", error);
    ASSERT_NE(target, nullptr) << error;
    target->ui().SetOptions({.retainedLayer = false, .opaqueCulling = false});
    EXPECT_TRUE(target->ui().Draw(world(), 540, 960, true).drawn);
    const auto again = target->ui().Draw(world(), 540, 960, true);
    EXPECT_FALSE(again.changed);
    EXPECT_FALSE(again.drawn);
    engine::ui::FindPath(world(), "Canvas/Blue")->GetComponent<Image>()->color = engine::Color{0, 0, 250, 255};
    EXPECT_TRUE(target->ui().Draw(world(), 540, 960, true).drawn);
    // An output that no longer shows the last frame is drawn whole all the same.
    EXPECT_TRUE(target->ui().Draw(world(), 540, 960, false).drawn);
}

// Wider and taller than at the start, and back: the squares stay square, and a
// click on what is drawn lands on it.
TEST_F(WindowResizeTest, ThePictureKeepsItsAspectInEverySizeAndClicksHitWhatIsDrawn) {
    ASSERT_TRUE(Turn());
    for (auto [w, h] : {std::pair{1000, 960}, std::pair{540, 1400}, std::pair{700, 700}, std::pair{540, 960}}) {
        SDL_SetWindowSize(window->handle(), w, h);
        EXPECT_TRUE(Turn()) << "a resize shows a new frame";
        const SDL_Rect square = Find(255, 0, 0);
        ASSERT_GT(square.w, 0) << w << " x " << h;
        EXPECT_NEAR(square.w, square.h, 2) << w << " x " << h << ": the square is drawn " << square.w << " x "
                                           << square.h;
        const int before = red;
        Click(square.x + square.w / 2, square.y + square.h / 2);
        Turn();
        EXPECT_EQ(red, before + 1) << w << " x " << h;
        EXPECT_EQ(blue, 0) << w << " x " << h;
    }
}

}  // namespace
