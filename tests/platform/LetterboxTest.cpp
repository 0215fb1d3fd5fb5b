#include <gtest/gtest.h>

#include "platform/sdl/UiRenderer.hpp"

namespace {

using platform::sdl::Letterbox;

// Where a tap on the window lands in the reference space, for window shapes
// the desktop build meets (the default half-size window, a wide one, a tall phone).
TEST(LetterboxTest, WindowPixelsMapBackToTheReferenceSpace) {
    struct Case {
        int w, h;
        float scale, offsetX, offsetY;
        float px, py;  // a window pixel
        float rx, ry;  // where it lands
    };
    const Case cases[] = {
        {540, 960, 0.5f, 0, 0, 270, 480, 540, 960},
        {1200, 1000, 1000.0f / 1920.0f, (1200 - 1080 * 1000.0f / 1920.0f) / 2, 0, 600, 500, 540, 960},
        {1080, 2340, 1.0f, 0, 210, 0, 210, 0, 0},
        {1080, 2340, 1.0f, 0, 210, 540, 100, 540, -110},  // in the bar above: outside, so nothing is hit
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        Letterbox box = Letterbox::Fit(c.w, c.h);
        EXPECT_NEAR(box.scale, c.scale, 1e-5f);
        EXPECT_NEAR(box.offsetX, c.offsetX, 1e-3f);
        EXPECT_NEAR(box.offsetY, c.offsetY, 1e-3f);
        engine::Vector2 r = box.ToReference(c.px, c.py);
        EXPECT_NEAR(r.x, c.rx, 1e-2f);
        EXPECT_NEAR(r.y, c.ry, 1e-2f);
    }
    // A degenerate window (minimised) still maps without dividing by zero.
    Letterbox none = Letterbox::Fit(0, 0);
    EXPECT_GT(none.scale, 0.0f);
}

}  // namespace
