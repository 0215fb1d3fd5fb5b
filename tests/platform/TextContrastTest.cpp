#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/GamePaths.hpp"
#include "app/Scenarios.hpp"
#include "engine/Random.hpp"
#include "engine/ui/Components.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiTree.hpp"
#include "platform/sdl/Offscreen.hpp"
#include "platform/sdl/text/SdlTextDrawer.hpp"
#include "tests/support/RootFixture.hpp"

namespace {

using engine::GameObject;
using engine::ui::Text;

// WCAG relative luminance of an sRGB colour.
double Luminance(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    auto linear = [](std::uint8_t c) {
        const double v = c / 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
}

double Contrast(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

// The lowest contrast a text may have against what lies under it.
constexpr double kLeast = 4.5;

struct Picture {
    int w = 0, h = 0;
    std::vector<std::uint32_t> pixels;  // ARGB
    static Picture Of(const SDL_Surface* s) {
        Picture f;
        f.w = s->w;
        f.h = s->h;
        f.pixels.resize(static_cast<std::size_t>(f.w) * f.h);
        for (int y = 0; y < f.h; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(s->pixels) +
                                                                     static_cast<std::ptrdiff_t>(y) * s->pitch);
            std::copy(row, row + f.w, f.pixels.begin() + static_cast<std::ptrdiff_t>(y) * f.w);
        }
        return f;
    }
    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * w + x]; }
};

double LuminanceOf(std::uint32_t p) { return Luminance((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF); }

int Difference(std::uint32_t a, std::uint32_t b) {
    auto channel = [](std::uint32_t p, int shift) { return static_cast<int>((p >> shift) & 0xFF); };
    return std::abs(channel(a, 16) - channel(b, 16)) + std::abs(channel(a, 8) - channel(b, 8)) +
           std::abs(channel(a, 0) - channel(b, 0));
}

std::string PathOf(const GameObject& node) {
    std::string path = node.name();
    for (const GameObject* p = node.parent(); p; p = p->parent()) path = p->name() + "/" + path;
    return path;
}

float GroupAlpha(const GameObject& node) {
    float alpha = 1.0f;
    for (const GameObject* n = &node; n; n = n->parent()) {
        if (auto* group = n->GetComponent<engine::ui::CanvasGroup>()) alpha *= std::clamp(group->alpha, 0.0f, 1.0f);
    }
    return alpha;
}

struct Reading {
    std::string path;
    std::string text;
    double contrast = 0;  // the tenth percentile over the pixels around the letters
    bool measured = false;
};

// Every text shown on top, measured in the picture the player sees: its letters
// are found by drawing the text once more in another colour; what lies under
// them is what the picture shows right around their strokes (an outline, a
// plate, the background), two pixels deep.
class ContrastMeter {
public:
    ContrastMeter() {
        std::string error;
        mTarget = platform::sdl::OffscreenTarget::Create(1080, 1920, GamePaths::Current().assets, error);
        EXPECT_NE(mTarget, nullptr) << error;
        if (mTarget) mTarget->ui().SetTextDrawer(&mTexts);
    }
    ~ContrastMeter() {
        mTexts.ClearCache();
        mTarget.reset();
    }

    Picture Render(engine::World& world) {
        if (!mTarget) return {};
        mTarget->Render(world);
        return Picture::Of(mTarget->surface());
    }

    std::vector<Reading> Measure(engine::World& world) {
        std::vector<Reading> readings;
        if (!mTarget) return readings;
        mTarget->Render(world);
        const Picture shown = Picture::Of(mTarget->surface());
        for (auto& object : world.objects()) {
            if (object->destroyed() || !object->activeInHierarchy()) continue;
            Text* text = object->GetComponent<Text>();
            if (!text || text->text.empty() || text->style.color.a == 0) continue;
            const float alpha = GroupAlpha(*object) * text->style.color.a / 255.0f;
            if (alpha <= 0.05f) continue;
            if (auto reading = MeasureOne(world, *text, shown, alpha)) readings.push_back(*reading);
        }
        return readings;
    }

private:
    std::optional<Reading> MeasureOne(engine::World& world, Text& text, const Picture& shown, float alpha) {
        const engine::Color own = text.style.color;
        const bool light = Luminance(own.r, own.g, own.b) > 0.3;
        const engine::Color probe = light ? engine::Color{0, 0, 0, own.a} : engine::Color{255, 255, 255, own.a};
        text.style.color = probe;
        mTarget->Render(world);
        const Picture other = Picture::Of(mTarget->surface());
        text.style.color = own;

        const int expected = static_cast<int>(
            (std::abs(own.r - probe.r) + std::abs(own.g - probe.g) + std::abs(own.b - probe.b)) * alpha);
        std::vector<int> diff(shown.pixels.size());
        int most = 0;
        int minX = shown.w, minY = shown.h, maxX = -1, maxY = -1;
        for (int y = 0; y < shown.h; ++y) {
            for (int x = 0; x < shown.w; ++x) {
                const int d = Difference(shown.at(x, y), other.at(x, y));
                if (d == 0) continue;
                diff[static_cast<std::size_t>(y) * shown.w + x] = d;
                most = std::max(most, d);
                minX = std::min(minX, x), minY = std::min(minY, y), maxX = std::max(maxX, x), maxY = std::max(maxY, y);
            }
        }
        Reading reading;
        reading.path = PathOf(text.gameObject());
        reading.text = text.text;
        // Hidden, or seen only through a layer over it (a window's dimming): not on top.
        if (maxX < 0 || most * 2 < expected) return std::nullopt;

        std::vector<double> letters;
        for (int y = minY; y <= maxY; ++y) {
            for (int x = minX; x <= maxX; ++x) {
                if (diff[static_cast<std::size_t>(y) * shown.w + x] * 10 >= most * 9) {
                    letters.push_back(LuminanceOf(shown.at(x, y)));
                }
            }
        }
        if (letters.size() < 20) return std::nullopt;
        std::nth_element(letters.begin(), letters.begin() + letters.size() / 2, letters.end());
        const double ink = letters[letters.size() / 2];

        std::vector<double> around;
        const int depth = 2;
        for (int y = std::max(0, minY - depth); y <= std::min(shown.h - 1, maxY + depth); ++y) {
            for (int x = std::max(0, minX - depth); x <= std::min(shown.w - 1, maxX + depth); ++x) {
                if (diff[static_cast<std::size_t>(y) * shown.w + x] != 0) continue;
                bool near = false;
                for (int dy = -depth; dy <= depth && !near; ++dy) {
                    for (int dx = -depth; dx <= depth && !near; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= shown.w || ny >= shown.h) continue;
                        near = diff[static_cast<std::size_t>(ny) * shown.w + nx] != 0;
                    }
                }
                if (near) around.push_back(Contrast(ink, LuminanceOf(shown.at(x, y))));
            }
        }
        if (around.empty()) return std::nullopt;
        std::nth_element(around.begin(), around.begin() + around.size() / 10, around.end());
        reading.contrast = around[around.size() / 10];
        reading.measured = true;
        return reading;
    }

    platform::sdl::text::SdlTextDrawer mTexts;
    std::unique_ptr<platform::sdl::OffscreenTarget> mTarget;
};

struct Screen {
    const char* name;
    const char* scenario;  // none: the start-up screen after some frames
    int minuteOfDay = 12 * 60;
    int frames = 45;
    std::optional<unsigned> seed = std::nullopt;
};

class TextContrastTest : public testsupport::RootTest {
protected:
    TextContrastTest() {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    }
    // The game driven to the screen as the scripted start drives it.
    bool Reach(const Screen& screen) {
        wallClock.Set(testsupport::kTestEpoch - 12 * 3600 + screen.minuteOfDay * 60);
        root.reset();
        prefs().DeleteAll();  // each from a fresh data directory, as the screenshots are made
        StartRoot();
        if (screen.seed) engine::Random::Seed(*screen.seed);
        if (!screen.scenario) {
            for (int i = 0; i < screen.frames; ++i) Frame();
            return true;
        }
        if (!StartScenario(game(), screen.scenario)) return false;
        for (int i = 0; i < 60 * 60 * 10; ++i) {
            Frame();
            auto* driver = game().FindObjectOfType<ScenarioDriver>(true);
            if (driver && driver->Finished()) return true;
        }
        return false;
    }
};

// Every text of every screen a scripted start reaches (each of them, so a new
// screen with its scripted start is guarded too), at least 4.5:1 against what
// lies right around its letters.
TEST_F(TextContrastTest, EveryTextOnEveryScreenReadsAgainstWhatLiesUnderIt) {
    std::vector<Screen> screens = {{"startup", nullptr, 12 * 60, 45}, {"menu at night", "menu", 21 * 60 + 30}};
    for (const Scenario& scenario : Scenarios()) screens.push_back({scenario.name.c_str(), scenario.name.c_str()});
    ContrastMeter meter;
    int measured = 0;
    for (const Screen& screen : screens) {
        SCOPED_TRACE(screen.name);
        ASSERT_TRUE(Reach(screen)) << "the scripted start did not finish";
        bool lockedNumberShown = false;
        for (const Reading& r : meter.Measure(game())) {
            ++measured;
            EXPECT_GE(r.contrast, kLeast) << r.path << " \"" << r.text << "\"";
            lockedNumberShown = lockedNumberShown || r.path.ends_with("/Level24/Number");
        }
        // The map at level 23: the locked levels after it say which they are.
        if (std::string_view(screen.name) == "map") {
            EXPECT_TRUE(lockedNumberShown) << "level 24's number is hidden";
        }
    }
    EXPECT_GT(measured, 100);
}

// A notice over a window: the words sit on an opaque plate, so the buttons
// beneath never show through them. Its inside looks the same with everything
// under it taken away.
TEST_F(TextContrastTest, ANoticeHidesWhatLiesBeneathIt) {
    ASSERT_TRUE(Reach({"frames", "frames"}));
    GameObject* notice = engine::ui::FindPath(game(), "Alerts/Alert(Clone)");
    ASSERT_NE(notice, nullptr);
    ASSERT_TRUE(notice->activeInHierarchy());
    auto* rect = notice->GetComponent<engine::ui::RectTransform>();
    ASSERT_NE(rect, nullptr);
    ContrastMeter meter;
    const Picture over = meter.Render(game());
    // Beneath it: a question box over the settings window over the menu.
    ASSERT_NE(engine::ui::FindPath(game(), "UIManager/Dialogs/DialogBox(Clone)"), nullptr);
    for (auto& object : game().objects()) {
        if (object->GetComponent<engine::ui::Canvas>() && object.get() != notice->parent() && !object->parent()) {
            object->SetActive(false);
        }
    }
    const Picture alone = meter.Render(game());
    // The plate's inside, clear of its rounded corners.
    const engine::ui::Rect box = rect->WorldRect();
    const int inset = 48;
    int seen = 0, differ = 0;
    for (int y = static_cast<int>(box.y) + inset / 2; y < static_cast<int>(box.y + box.height) - inset / 2; ++y) {
        for (int x = static_cast<int>(box.x) + inset; x < static_cast<int>(box.x + box.width) - inset; ++x) {
            ++seen;
            differ += Difference(over.at(x, y), alone.at(x, y)) > 6;
        }
    }
    ASSERT_GT(seen, 20000);
    EXPECT_EQ(differ, 0) << differ << " of " << seen << " pixels inside the notice show what lies beneath it";
}

}  // namespace
