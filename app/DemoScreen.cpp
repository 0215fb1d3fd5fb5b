/*
 * Builds a fixed showcase of the game's look on its own canvas: top bar, banner, board of tiles,
 * deck, perk buttons and exit dialog. BuildDemoScreen assembles it from small helpers that place a
 * picture or a text under a parent, while AddSheet leaves the placing of tiles to a grid. The
 * options used here set the number of tiles and of extra labels, and so the load of a frame. No
 * click action is attached to the buttons. Layouts are rebuilt once at the end, when the whole
 * tree exists.
 */
#include "app/DemoScreen.hpp"

#include <algorithm>
#include <cstdio>
#include <string>

#include "app/GameRoot.hpp"
#include "core/GameRules.hpp"
#include "engine/ui/Animator.hpp"
#include "engine/ui/Components.hpp"
#include "engine/ui/Layout.hpp"
#include "engine/ui/UiTree.hpp"
#include "ui/ScreenLoader.hpp"
#include "ui/Strings.hpp"

using namespace engine;
using namespace engine::ui;

namespace {

// Nine cells make 972, which just fits the 980 wide board.
constexpr float kCell = 108.0f;

// The position is measured from the parent's top left corner. A picture for which KitBorder gives
// a border is drawn sliced, so its corners keep their shape when the panel is stretched; others
// keep the default image type.
GameObject& Panel(World& world, const char* name, GameObject& parent, float x, float y, float w, float h,
                  const char* picture, Color tint) {
    GameObject& node = CreateNode(world, name, &parent);
    node.GetComponent<RectTransform>()->PlaceTopLeft(x, y, w, h);
    node.AddComponentWith<Image>([&](Image& image) {
        image.picture = picture;
        image.color = tint;
        image.border = screens::KitBorder(picture);
        if (!image.border.Empty()) image.type = ImageType::Sliced;
    });
    return node;
}

GameObject& Label(World& world, const char* name, GameObject& parent, const std::string& text, float size,
                  Color color) {
    GameObject& node = CreateNode(world, name, &parent);
    node.GetComponent<RectTransform>()->Stretch();
    node.AddComponentWith<Text>([&](Text& t) {
        t.text = text;
        t.style.fontSize = size;
        t.style.color = color;
    });
    return node;
}

GameObject& ButtonNode(World& world, const char* name, GameObject& parent, float x, float y, float w, float h,
                       const char* picture, Color tint, const std::string& label) {
    GameObject& node = Panel(world, name, parent, x, y, w, h, picture, tint);
    // Centre pivot, so the pressed look shrinks the button in place.
    auto* rt = node.GetComponent<RectTransform>();
    // With the pivot in the centre the position must name the centre too: a 360 x 100 button
    // placed at (480, 165) is anchored at (660, 215).
    rt->pivot = {0.5f, 0.5f};
    rt->anchoredPosition = {x + w * 0.5f, y + h * 0.5f};
    node.AddComponent<Button>();
    Label(world, "Label", node, label, 48.0f, Color{255, 255, 255, 255});
    return node;
}

// Faces follow from the position alone, so the board looks the same on each run. The set changes
// from row to row, and the face number steps along the columns: sheet 1, row 2, column 3 gives 2 *
// 9 + 3 + 7 = 28 before the modulo. The number is padded to two digits.
std::string FacePicture(int sheet, int row, int col) {
    const auto& sets = GameRoot::kTileFaceSets;
    const char* set = sets[static_cast<std::size_t>((row + sheet) % static_cast<int>(std::size(sets)))];
    int face = (row * 9 + col + sheet * 7) % GameRules::kTileFacesPerSet;
    char name[64];
    std::snprintf(name, sizeof name, "faces/%s/%02d", set, face);
    return name;
}

// Even sheets are 9 x 9, odd ones 8 x 8 and centred, which puts them half a cell in.
void AddSheet(World& world, GameObject& board, int sheet, int tiles) {
    int columns = sheet % 2 == 0 ? 9 : 8;
    GameObject& node = CreateNode(world, "Sheet" + std::to_string(sheet), &board);
    node.GetComponent<RectTransform>()->Stretch();
    node.AddComponentWith<GridLayout>([&](GridLayout& grid) {
        grid.cellSize = {kCell, kCell};
        grid.columns = columns;
        // Centred on the 980 wide board, nine columns leave 4 on each side and eight leave 58; the
        // difference of 54 is the half cell.
        grid.horizontalAlign = LayoutAlign::Center;
        grid.verticalAlign = LayoutAlign::Center;
    });
    // The lower sheet is dimmed, as covered tiles are in play.
    const std::uint8_t shade = sheet == 0 ? 165 : 255;
    for (int i = 0; i < tiles; ++i) {
        // Tiles fill row by row: i = 10 lands in row 1, column 1 of a nine-wide sheet, but in row
        // 1, column 2 of an eight-wide one.
        int row = i / columns;
        int col = i % columns;
        GameObject& tile = CreateNode(world, "Tile" + std::to_string(row) + "_" + std::to_string(col), &node);
        tile.AddComponentWith<Image>([&](Image& image) {
            image.picture = FacePicture(sheet, row, col);
            image.color = Color{shade, shade, shade, 255};
        });
    }
}

}  // namespace

GameObject& BuildDemoScreen(World& world, const DemoScreenOptions& options) {
    // Above the game's own screens and kept through the change of scene, so the
    // showcase stays in view while the game starts underneath it.
    GameObject& canvas = CreateCanvas(world, "Demo", 80);
    world.DontDestroyOnLoad(canvas);
    const Color white{255, 255, 255, 255};
    const Color ink{62, 39, 35, 255};

    GameObject& background = CreateNode(world, "Background", &canvas);
    background.GetComponent<RectTransform>()->Stretch();
    background.AddComponentWith<Image>([](Image& image) {
        image.picture = "backgrounds/0";
        image.color = Color{178, 223, 219, 255};
        // Covering the whole canvas, the picture would otherwise catch touches meant for what lies
        // beneath.
        image.raycastTarget = false;
    });

    GameObject& top = Panel(world, "TopBar", canvas, 20, 20, 1040, 150, "ui/panel_header", white);
    Label(world, "Title", top, Strings::Get("demo.title"), 64.0f, ink);
    GameObject& coin = Panel(world, "Coin", top, 30, 35, 80, 80, "ui/coin", white);
    coin.AddComponentWith<Animator>([](Animator& animator) {
        // The "Coin" trigger starts Pop, which scales the coin from 1.3 back to 1 in 0.3 s; when
        // that has finished, the animator returns to Idle.
        animator.states = {{"Idle", {}, false},
                           {"Pop", {Tween{TweenProperty::Scale, {1.3f, 1.3f}, {1, 1}, 0, 0.3f, Ease::OutBack}}, false}};
        animator.transitions = {{"", "Pop", AnimatorTransition::Kind::Trigger, "Coin", 1},
                                {"Pop", "Idle", AnimatorTransition::Kind::Finished, "", 1}};
    });

    GameObject& banner = Panel(world, "Banner", canvas, 60, 185, 960, 100, "ui/panel_inner", white);
    Label(world, "Text", banner, Strings::Get("demo.banner"), 44.0f, ink);

    GameObject& board = Panel(world, "Board", canvas, 50, 300, 980, 980, "ui/panel_window", white);
    board.GetComponent<Image>()->raycastTarget = false;
    int remaining = std::max(0, options.tiles);
    // Sheets are filled in turn until the tiles run out: 200 become 81, 64 and 55. The capacities
    // are the squares of the column counts in AddSheet and must change with them.
    for (int sheet = 0; remaining > 0; ++sheet) {
        int capacity = sheet % 2 == 0 ? 81 : 64;
        int count = std::min(capacity, remaining);
        AddSheet(world, board, sheet, count);
        remaining -= count;
    }

    GameObject& deck = Panel(world, "Deck", canvas, 40, 1300, 1000, 140, "ui/deck_bar", white);
    // The last slot ends at 20 + 6 * 140 + 120 = 980, leaving the same 20 free at both ends of the
    // 1000 wide deck.
    for (int slot = 0; slot < 7; ++slot) {
        Panel(world, ("Slot" + std::to_string(slot)).c_str(), deck, 20.0f + slot * 140.0f, 15, 120, 110, "ui/deck_slot",
              white);
    }

    GameObject& perks = CreateNode(world, "Perks", &canvas);
    perks.GetComponent<RectTransform>()->PlaceTopLeft(40, 1460, 1000, 130);
    const char* perkNames[3] = {"Hint", "Shuffle", "Undo"};
    const std::string_view perkLabels[3] = {Strings::Key("demo.perk.hint"), Strings::Key("demo.perk.shuffle"),
                                            Strings::Key("demo.perk.undo")};
    for (int i = 0; i < 3; ++i) {
        ButtonNode(world, perkNames[i], perks, 20.0f + i * 330.0f, 0, 300, 130, "ui/button_green",
                   white, Strings::Get(perkLabels[i]));
    }

    GameObject& dialog = Panel(world, "ExitDialog", canvas, 90, 1610, 900, 290, "ui/panel_window", white);
    GameObject& question = CreateNode(world, "Question", &dialog);
    question.GetComponent<RectTransform>()->PlaceTopLeft(30, 20, 840, 130);
    question.AddComponentWith<Text>([&](Text& t) {
        t.text = Strings::Get("dialog.exit_question");
        t.style.fontSize = 52.0f;
        t.style.color = ink;
    });
    ButtonNode(world, "Yes", dialog, 480, 165, 360, 100, "ui/button_green", white, Strings::Get("dialog.yes"));
    ButtonNode(world, "No", dialog, 60, 165, 360, 100, "ui/button_red", white, Strings::Get("dialog.no"));

    // Extra labels for heavier frames (the benchmark), spread over the board.
    if (options.texts > 0) {
        GameObject& labels = CreateNode(world, "Labels", &board);
        labels.GetComponent<RectTransform>()->Stretch();
        // Five columns of 190 with four gaps of 5 take 970 of the board's 980.
        labels.AddComponentWith<GridLayout>([](GridLayout& grid) {
            grid.cellSize = {190, 90};
            grid.columns = 5;
            grid.spacing = {5, 10};
        });
        for (int i = 0; i < options.texts; ++i) {
            GameObject& label = CreateNode(world, "Label" + std::to_string(i), &labels);
            label.AddComponentWith<Text>([&](Text& t) {
                t.text = Strings::Format("demo.score", {std::to_string(i * 37)});
                t.style.fontSize = 36.0f;
                t.style.color = white;
            });
        }
    }
    // Tiles and extra labels are given no position when created; this pass places them, and it
    // comes last so that the grids have all their children.
    RebuildLayouts(canvas);
    return canvas;
}
