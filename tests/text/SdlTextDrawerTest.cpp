#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/sdl/text/SdlTextDrawer.hpp"
#include "tests/support/WorldFixture.hpp"

namespace {

using platform::sdl::TextImage;
using platform::sdl::text::FontPaths;
using platform::sdl::text::SdlTextDrawer;

// A software renderer over a plain surface: no window, no display.
class SdlTextDrawerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        sDrawer = std::make_unique<SdlTextDrawer>(FontPaths::Discover());
    }
    static void TearDownTestSuite() {
        sDrawer.reset();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    void SetUp() override {
        mTarget = SDL_CreateRGBSurfaceWithFormat(0, 1000, 300, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(mTarget, nullptr);
        mRenderer = SDL_CreateSoftwareRenderer(mTarget);
        ASSERT_NE(mRenderer, nullptr) << SDL_GetError();
        drawer().ClearCache();
    }
    void TearDown() override {
        drawer().ClearCache();
        if (mRenderer) SDL_DestroyRenderer(mRenderer);
        if (mTarget) SDL_FreeSurface(mTarget);
    }
    static SdlTextDrawer& drawer() { return *sDrawer; }

    // Draws the image on black and counts the pixels it lit, and those with colour.
    struct Ink {
        int lit = 0;
        int coloured = 0;
    };
    Ink Paint(const TextImage& image) {
        SDL_SetRenderDrawColor(mRenderer, 0, 0, 0, 255);
        SDL_RenderClear(mRenderer);
        SDL_Rect where{10, 10, image.width, image.height};
        SDL_RenderCopy(mRenderer, image.texture, nullptr, &where);
        SDL_RenderFlush(mRenderer);
        Ink ink;
        for (int y = 0; y < mTarget->h; ++y) {
            auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(mTarget->pixels) +
                                                               y * mTarget->pitch);
            for (int x = 0; x < mTarget->w; ++x) {
                int r = (row[x] >> 16) & 0xFF, g = (row[x] >> 8) & 0xFF, b = row[x] & 0xFF;
                if (r + g + b > 60) ++ink.lit;
                if (r - b > 80) ++ink.coloured;
            }
        }
        return ink;
    }

    // The target's pixels after painting the image on black.
    std::vector<std::uint32_t> Pixels(const TextImage& image) {
        Paint(image);
        const auto* first = static_cast<const std::uint32_t*>(mTarget->pixels);
        return {first, first + mTarget->pitch / 4 * mTarget->h};
    }

    static engine::TextStyle Style() {
        engine::TextStyle style;
        style.fontSize = 48.0f;
        return style;
    }

    SDL_Surface* mTarget = nullptr;
    SDL_Renderer* mRenderer = nullptr;

private:
    static inline std::unique_ptr<SdlTextDrawer> sDrawer;
};

TEST_F(SdlTextDrawerTest, DrawsAFarsiLineIntoANonEmptyTextureOfTheLaidOutSize) {
    const std::string text = "مرحله ۱۲ تمام شد";
    TextImage image = drawer().Draw(mRenderer, text, Style(), 0);
    ASSERT_NE(image.texture, nullptr);
    auto layout = drawer().layouter().Layout(text, Style(), 0);
    EXPECT_EQ(image.width, layout.width);
    EXPECT_EQ(image.height, layout.height);
    // Sixteen characters at 48 px: a few em wide, one line tall.
    EXPECT_GT(image.width, 48 * 4);
    EXPECT_LT(image.width, 48 * 12);
    EXPECT_GT(image.height, 48);
    EXPECT_LT(image.height, 48 * 2);
    int w = 0, h = 0;
    ASSERT_EQ(SDL_QueryTexture(image.texture, nullptr, nullptr, &w, &h), 0);
    EXPECT_EQ(w, image.width);
    Ink ink = Paint(image);
    EXPECT_GT(ink.lit, 500);
    EXPECT_EQ(ink.coloured, 0);  // white text stays white
}

TEST_F(SdlTextDrawerTest, WrapsIntoTheWidthAndDrawsEmojiInColour) {
    TextImage wrapped = drawer().Draw(mRenderer, "آیا مایل به خروج از بازی هستید؟", Style(), 260);
    ASSERT_NE(wrapped.texture, nullptr);
    EXPECT_LE(wrapped.width, 260);
    EXPECT_GT(wrapped.height, 2 * 48);

    TextImage emoji = drawer().Draw(mRenderer, "جایزه 🍓", Style(), 0);
    ASSERT_NE(emoji.texture, nullptr);
    EXPECT_GT(Paint(emoji).coloured, 100);
}

TEST_F(SdlTextDrawerTest, CacheHitsOnTheSameStringStyleAndWidth) {
    auto style = Style();
    TextImage first = drawer().Draw(mRenderer, "سکه", style, 300);
    std::size_t misses = drawer().cacheMisses();
    std::size_t hits = drawer().cacheHits();

    EXPECT_EQ(drawer().Draw(mRenderer, "سکه", style, 300).texture, first.texture);
    EXPECT_EQ(drawer().cacheHits(), hits + 1);

    auto red = style;
    red.color = {255, 0, 0, 255};
    EXPECT_NE(drawer().Draw(mRenderer, "سکه", red, 300).texture, first.texture);
    EXPECT_NE(drawer().Draw(mRenderer, "سکه", style, 200).texture, first.texture);
    EXPECT_EQ(drawer().cacheMisses(), misses + 2);

    // Without wrapping the width does not matter.
    auto flat = style;
    flat.wrap = false;
    TextImage flatImage = drawer().Draw(mRenderer, "سکه", flat, 300);
    EXPECT_EQ(drawer().Draw(mRenderer, "سکه", flat, 100).texture, flatImage.texture);

    drawer().ClearCache();
    EXPECT_EQ(drawer().cacheSize(), 0u);
    drawer().Draw(mRenderer, "سکه", style, 300);
    EXPECT_EQ(drawer().cacheMisses(), misses + 4);
}

// Texts typed on an Arabic keyboard carry the Arabic yeh and kaf; a Farsi
// reader expects the Persian letters (no dots under a final yeh).
TEST_F(SdlTextDrawerTest, ArabicYehAndKafAreDrawnAsThePersianLetters) {
    const std::string arabic = "\u0643\u064A\u0641 \u0628\u064A";      // written with U+0643 and U+064A
    const std::string persian = "\u06A9\u06CC\u0641 \u0628\u06CC";     // the same words in Persian letters
    TextImage fromArabic = drawer().Draw(mRenderer, arabic, Style(), 0);
    TextImage fromPersian = drawer().Draw(mRenderer, persian, Style(), 0);
    ASSERT_NE(fromArabic.texture, nullptr);
    ASSERT_NE(fromPersian.texture, nullptr);
    EXPECT_NE(fromArabic.texture, fromPersian.texture) << "each string keeps its own cache entry";
    EXPECT_EQ(fromArabic.width, fromPersian.width);
    EXPECT_TRUE(Pixels(fromArabic) == Pixels(fromPersian));
}

TEST_F(SdlTextDrawerTest, TheLeastRecentlyUsedTextureLeavesAFullCache) {
    SdlTextDrawer small(FontPaths::Discover(), 2);
    auto style = Style();
    small.Draw(mRenderer, "یک", style, 0);
    small.Draw(mRenderer, "دو", style, 0);
    small.Draw(mRenderer, "یک", style, 0);  // now "دو" is the oldest
    small.Draw(mRenderer, "سه", style, 0);
    EXPECT_EQ(small.cacheSize(), 2u);
    std::size_t misses = small.cacheMisses();
    small.Draw(mRenderer, "یک", style, 0);
    EXPECT_EQ(small.cacheMisses(), misses);
    small.Draw(mRenderer, "دو", style, 0);
    EXPECT_EQ(small.cacheMisses(), misses + 1);
}

TEST_F(SdlTextDrawerTest, BadInputGivesAnEmptyImage) {
    testsupport::LogCapture log;
    TextImage none = drawer().Draw(mRenderer, "", Style(), 100);
    EXPECT_EQ(none.texture, nullptr);
    EXPECT_EQ(none.width, 0);
    EXPECT_EQ(drawer().Draw(nullptr, "سلام", Style(), 100).texture, nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "without a renderer"));
    // Controls only: nothing to draw, nothing drawn.
    EXPECT_EQ(drawer().Draw(mRenderer, "\r\r", Style(), 100).texture, nullptr);
    // Broken bytes are drawn as replacement marks.
    TextImage broken = drawer().Draw(mRenderer, "سلام \xE2\x28\xA1", Style(), 0);
    EXPECT_NE(broken.texture, nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "invalid UTF-8"));
    // A size that is no number is drawn at a default size, and cached like any other.
    auto nan = Style();
    nan.fontSize = std::numeric_limits<float>::quiet_NaN();
    TextImage odd = drawer().Draw(mRenderer, "سلام", nan, 0);
    EXPECT_NE(odd.texture, nullptr);
    std::size_t hits = drawer().cacheHits();
    EXPECT_EQ(drawer().Draw(mRenderer, "سلام", nan, 0).texture, odd.texture);
    EXPECT_EQ(drawer().cacheHits(), hits + 1);
    // A line wider than any texture may be is cut, not refused.
    std::string longLine(12000, 'W');
    auto style = Style();
    style.wrap = false;
    TextImage cut = drawer().Draw(mRenderer, longLine, style, 0);
    ASSERT_NE(cut.texture, nullptr);
    EXPECT_EQ(cut.width, SdlTextDrawer::kMaxImageSide);
}

// A light label on a light picture: the ring around its letters is what it
// reads against. The letters stay as they were, the image grows by the ring.
TEST_F(SdlTextDrawerTest, AnOutlineRingsTheLettersWithoutMovingThem) {
    auto plainStyle = Style();
    TextImage plain = drawer().Draw(mRenderer, "سلام", plainStyle, 0);
    auto ringed = plainStyle;
    ringed.outlineWidth = 4.0f;
    ringed.outlineColor = {200, 0, 0, 255};
    TextImage outlined = drawer().Draw(mRenderer, "سلام", ringed, 0);
    ASSERT_NE(outlined.texture, nullptr);
    EXPECT_NE(outlined.texture, plain.texture) << "an outline is another image";
    EXPECT_EQ(plain.outline, 0);
    EXPECT_EQ(outlined.outline, 5);
    EXPECT_EQ(outlined.width, plain.width + 10);
    EXPECT_EQ(outlined.height, plain.height + 10);
    EXPECT_EQ(Paint(plain).coloured, 0);
    const Ink ink = Paint(outlined);
    EXPECT_GT(ink.coloured, 800) << "the red ring";
    EXPECT_GT(ink.lit, Paint(plain).lit + 800);

    // Pixel by pixel on a surface: letters kept, ring of the colour around them, nothing beyond.
    SDL_Surface* block = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(block, nullptr, 0xFFFFFFFF);
    SDL_Surface* framed = platform::sdl::text::OutlineText(block, 2, {0, 0, 255, 255});
    ASSERT_EQ(framed->w, 10);
    auto at = [&](int x, int y) {
        return static_cast<const std::uint32_t*>(framed->pixels)[y * framed->pitch / 4 + x];
    };
    EXPECT_EQ(at(5, 5), 0xFFFFFFFFu);  // a letter pixel
    EXPECT_EQ(at(1, 5), 0xFF0000FFu);  // two to its left: the ring, opaque
    EXPECT_EQ(at(0, 0) >> 24, 0u);     // a corner beyond the disc
    SDL_FreeSurface(framed);
    EXPECT_EQ(platform::sdl::text::OutlinePixels(plainStyle), 0);
    ringed.outlineColor.a = 0;
    EXPECT_EQ(platform::sdl::text::OutlinePixels(ringed), 0) << "an invisible ring is none";
}

TEST(PlaceInBoxTest, ImageIsAlignedInTheBoxByTheStyle) {
    TextImage image{nullptr, 100, 40};
    SDL_Rect box{10, 20, 300, 200};
    struct Case {
        engine::TextAlignment h;
        engine::VerticalAlignment v;
        int x;
        int y;
    };
    const Case cases[] = {
        {engine::TextAlignment::Left, engine::VerticalAlignment::Top, 10, 20},
        {engine::TextAlignment::Center, engine::VerticalAlignment::Middle, 110, 100},
        {engine::TextAlignment::Right, engine::VerticalAlignment::Bottom, 210, 180},
    };
    for (const auto& c : cases) {
        engine::TextStyle style;
        style.alignment = c.h;
        style.vertical = c.v;
        SDL_Rect r = platform::sdl::text::PlaceInBox(image, box, style);
        EXPECT_EQ(r.x, c.x);
        EXPECT_EQ(r.y, c.y);
        EXPECT_EQ(r.w, 100);
        EXPECT_EQ(r.h, 40);
        // With an outline the letters keep their place: the ring reaches past the box.
        TextImage ringed{nullptr, 110, 50, 5};
        SDL_Rect o = platform::sdl::text::PlaceInBox(ringed, box, style);
        EXPECT_EQ(o.x + 5, c.x);
        EXPECT_EQ(o.y + 5, c.y);
    }
}

}  // namespace
