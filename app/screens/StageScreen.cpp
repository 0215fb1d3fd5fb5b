/*
 * Builds the level map panel: a scrolling map under a fixed strip with the star count. Siblings
 * made later are drawn over earlier ones, so the map comes first, then the strip, then the stars
 * bar. The map's content starts with one level button and one chest, and UIStagePanel receives the
 * scroll area, the cell layout and a function that makes further chests. Positions are measured
 * from the centre of a panel taken to be 1920 high, with y growing downwards.
 */
#include "app/screens/StageScreen.hpp"

#include "app/screens/RewardScreen.hpp"
#include "app/screens/ScreenKit.hpp"
#include "core/UILevelButton.hpp"
#include "core/UIStagePanel.hpp"
#include "core/UIStar.hpp"
#include "engine/ui/Components.hpp"
#include "engine/ui/ScrollRect.hpp"
#include "progression/UILevelChest.hpp"

using engine::Color;
using engine::GameObject;
using engine::World;
using namespace engine::ui;
using namespace screens;

namespace {

constexpr float kCellWidth = 220.0f;
constexpr float kCellHeight = 250.0f;
// The map starts under the header and the stars bar.
constexpr float kMapTop = 300.0f;
constexpr float kChestWidth = 196.0f;

// The first level button; the map copies it for every cell on screen.
UILevelButton& LevelButtonTemplate(World& world, GameObject& content) {
    // Inside the 250-high cell the level picture covers y from -120 to 64 and the stars row 64 to
    // 124, so they touch without overlapping.
    GameObject& node = Centered(world, "LevelButton", content, 0, 0, kCellWidth, kCellHeight);
    // The current, done and lock pictures share one place and size; UILevelButton gets a pointer
    // to each of them.
    GameObject& current = Centered(world, UILevelButton::kCurrent, node, 0, -28, 184, 184);
    Picture(current, "ui/level_current");
    GameObject& done = Centered(world, UILevelButton::kDone, node, 0, -28, 184, 184);
    Picture(done, "ui/level_passed");
    GameObject& number = Centered(world, UILevelButton::kNumber, node, 0, -34, 184, 110);
    Text& numberText = number.AddComponentWith<Text>([](Text& t) {
        t.style.fontSize = 64.0f;
        t.style.color = kWhite;
        t.style.bold = true;
        t.style.rightToLeft = false;
    });
    // Created after the number so that the lock is drawn over it.
    GameObject& lock = Centered(world, UILevelButton::kLock, node, 0, -28, 184, 184);
    Picture(lock, "ui/level_locked");
    GameObject& stars = Centered(world, UILevelButton::kStars, node, 0, 94, 200, 60);
    // The centres fall at x = 56, 0 and -56; with stars 50 wide that leaves gaps of 6.
    for (int i = 0; i < 3; ++i) {
        // Read from the right: the first star is the rightmost.
        GameObject& star = Centered(world, "Star", stars, 56.0f - 56.0f * static_cast<float>(i), 0, 50, 50);
        Picture(star, "ui/star_empty").raycastTarget = false;
        GameObject& fill = Stretched(world, "Fill", star);
        Picture(fill, "ui/star_filled").raycastTarget = false;
        star.AddComponentWith<UIStar>([&](UIStar& s) { s.FillStar = &fill; });
    }
    node.AddComponent<Button>();
    return node.AddComponentWith<UILevelButton>([&](UILevelButton& b) {
        b.Number = &numberText;
        b.LockOverlay = &lock;
        b.StarsParrent = &stars;
        b.DoneLayout = &done;
        b.CurrentLayout = &current;
    });
}

}  // namespace

UIStagePanel& BuildStagePanel(World& world, GameObject& panels) {
    GameObject& root = Stretched(world, "StageMenu", panels);

    GameObject& map = Stretched(world, "Map", root);
    auto* mapRect = map.GetComponent<RectTransform>();
    // On a stretched node this takes 300 off the height, and the shift of 150 down puts all of it
    // at the top: in a 1920-high panel the map covers -660 to 960.
    mapRect->sizeDelta = {0, -kMapTop};
    mapRect->anchoredPosition = {0, kMapTop * 0.5f};
    // Opaque: nothing beneath it needs drawing while the map scrolls. The gaps take the drags.
    Image& sky = Picture(map, "backgrounds/6");
    GameObject& content = CreateNode(world, "Content", &map);
    auto& scroll = map.AddComponentWith<ScrollRect>([&](ScrollRect& s) { s.content = &content; });
    // Neither result is passed to UIStagePanel below; the button and the chest can be reached only
    // as children of content.
    LevelButtonTemplate(world, content);
    BuildLevelChest(world, content, "Chest", 0, 0, kChestWidth);

    // An opaque strip under the header hides the rows as they scroll out at the top.
    GameObject& strip = Centered(world, "TopStrip", root, 0, -960 + kMapTop * 0.5f - 10, 1120, kMapTop + 20);
    // The strip's centre is -960 + 150 - 10 = -820 and its height 320, so it covers -980 to -660:
    // it ends exactly where the map begins and reaches 20 past the top edge. Change kMapTop and
    // both follow.
    Picture(strip, "", Color{62, 40, 122, 255});
    // Covers y from -790 to -670, inside the strip and 10 above the map; it does not follow
    // kMapTop.
    GameObject& bar = Centered(world, "StarsBar", root, 0, -730, 600, 120);
    Picture(bar, "ui/panel_inner");
    Picture(Centered(world, "Star", bar, 220, -2, 92, 92), "ui/star_filled").raycastTarget = false;
    GameObject& count = Centered(world, "StarNumber", bar, -50, 0, 440, 100);
    Text& starNumber = count.AddComponentWith<Text>([](Text& t) {
        t.style.fontSize = 56.0f;
        t.style.color = kInk;
        t.style.bold = true;
        t.style.rightToLeft = false;
    });

    return root.AddComponentWith<UIStagePanel>([&](UIStagePanel& p) {
        p.StarNumber = &starNumber;
        p.Map = &scroll;
        p.Backdrop = &sky;
        p.ChestOffset = {0, -24};
        // Gives new chests the same width as the first one, and they too start hidden. The
        // function keeps a reference to world, which must outlive the panel.
        p.MakeChest = [&world](GameObject& parent) -> UILevelChest* {
            return &BuildLevelChest(world, parent, "Chest", 0, 0, kChestWidth);
        };
        p.LevelLayout.cellSize = {kCellWidth, kCellHeight};
        // Added to the cell size, this puts neighbouring cells 258 apart across and 284 apart
        // down.
        p.LevelLayout.spacing = {38, 34};
        p.LevelLayout.padding = {0, 0, 40, 60};
    });
}
