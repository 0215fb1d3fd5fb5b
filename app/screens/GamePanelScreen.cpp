/*
 * Assembles the in-level screen, the extra-slot window and the flying pieces as node trees, then
 * hands pointers to the parts to a controller component. BuildGamePanel runs the local helpers for
 * the star bar, board templates, deck and perk buttons, and leaves the board empty except for
 * hidden templates that UIGamePanel receives. Taps go from a Button listener to the view component
 * beside it or to the window. Coordinates are offsets from the parent's centre with y growing
 * downward, and later siblings draw over earlier ones, so creation order is also drawing order.
 * The pointers passed around are plain, non-owning links into these trees.
 */
#include "app/screens/GamePanelScreen.hpp"

#include <cmath>
#include <string>

#include "app/screens/ScreenKit.hpp"
#include "core/DestroyingBlock.hpp"
#include "core/GUIBuyGrid.hpp"
#include "core/GUIDeckSlot.hpp"
#include "core/GUIPerkButton.hpp"
#include "core/GUIPuzzleSheet.hpp"
#include "core/UIBlock.hpp"
#include "core/UIDeck.hpp"
#include "core/UIFlyingCell.hpp"
#include "core/UIGamePanel.hpp"
#include "core/UIStar.hpp"
#include "engine/ui/Animator.hpp"
#include "engine/ui/Components.hpp"
#include "engine/ui/Layout.hpp"
#include "engine/ui/UiTree.hpp"
#include "presentation/FxManager.hpp"
#include "ui/GUIManager.hpp"
#include "ui/UIItemDropedManager.hpp"
#include "ui/UITimeBar.hpp"

using engine::Color;
using engine::GameObject;
using engine::World;
using namespace engine::ui;

namespace screens {
namespace {

constexpr Color kGold{255, 224, 120, 255};
// Distance between slot centres in the deck: slots are 120 wide, so neighbours stand 8 apart.
constexpr float kSlotPitch = 128.0f;
constexpr float kBoardSide = 990.0f;  // nine cells of 110

// Puts a Text on a node of its own, centred at x, y in the parent. The returned reference lets a
// caller hand the text to a controller that changes it later; fixed captions simply drop it.
Text& TextNode(World& world, GameObject& parent, const char* name, float x, float y, float w, float h,
               const std::string& text, float size, Color color, bool bold = false) {
    GameObject& node = Centered(world, name, parent, x, y, w, h);
    return node.AddComponentWith<Text>([&](Text& t) {
        t.text = text;
        t.style.fontSize = size;
        t.style.color = color;
        t.style.bold = bold;
    });
}

// Draws the frame, the fill and three stars, with a Slider acting as the value holder between the
// time logic and the fill picture. Every picture here gives up taps, since the bar is only a
// display.
void BuildStarBar(World& world, GameObject& panel) {
    // The fill at its picture's own size: a draining bar then redraws only the pixels it loses.
    GameObject& bar = Centered(world, "TimeBar", panel, 0, -688, 424, 56);
    Picture(bar, "ui/progress_frame").raycastTarget = false;
    GameObject& fill = Centered(world, "Fill", bar, 0, 0, 384, 40);
    auto& fillImage = Picture(fill, "ui/progress_fill");
    fillImage.raycastTarget = false;
    // The slider is used for its value, not for input, so it is not interactable. The callback
    // copies the value straight into fillAmount: 0.5 shows half of the picture. It holds a
    // reference to the fill's image, which sits under this same bar and so shares its lifetime.
    bar.AddComponentWith<Slider>([&](Slider& s) {
        s.interactable = false;
        s.value = 1.0f;
        s.onValueChanged.push_back([&fillImage](float v) { fillImage.fillAmount = v; });
    });
    for (int i = 0; i < 3; ++i) {
        // The stars stand at the inner quarter points of the 384-wide fill: i = 0, 1, 2 give x =
        // -96, 0 and 96. Changing the fill width means changing both numbers here.
        const float x = -192.0f + 384.0f * static_cast<float>(i + 1) / 4.0f;
        GameObject& star = Centered(world, "Star", bar, x, -4, 72, 72);
        Picture(star, "ui/star_empty").raycastTarget = false;
        // The filled star covers the empty one exactly, so UIStar can switch the look through this
        // one node.
        GameObject& filled = Centered(world, "Filled", star, 0, 0, 72, 72);
        Picture(filled, "ui/star_filled").raycastTarget = false;
        star.AddComponentWith<UIStar>([&](UIStar& s) { s.FillStar = &filled; });
    }
    // Receives no pointers here, so it is attached once the slider and the stars are already in
    // place on and under the bar.
    bar.AddComponent<UITimeBar>();
}

// The templates the board copies: a sheet view (a sizeless node, so neither it
// nor its fade group takes taps meant for the sheets below, holding the grid)
// and a tile view whose picture is the tap target.
void BuildBoardTemplates(World& world, GameObject& templates, GUIPuzzleSheet*& sheet, UIBlock*& tile) {
    GameObject& sheetNode = Centered(world, "Sheet", templates, 0, 0, 0, 0);
    sheetNode.AddComponent<CanvasGroup>();
    GameObject& grid = Centered(world, "Grid", sheetNode, 0, 0, kBoardSide, kBoardSide);
    // Centring both ways keeps a sheet with fewer cells than the full nine by nine in the middle
    // of the board instead of in a corner.
    grid.AddComponentWith<GridLayout>([](GridLayout& g) {
        g.cellSize = {static_cast<float>(UIGamePanel::kCellSize), static_cast<float>(UIGamePanel::kCellSize)};
        g.horizontalAlign = LayoutAlign::Center;
        g.verticalAlign = LayoutAlign::Center;
    });
    sheet = &sheetNode.AddComponent<GUIPuzzleSheet>();

    GameObject& cell = Centered(world, "Cell", templates, 0, 0, UIGamePanel::kCellSize, UIGamePanel::kCellSize);
    GameObject& icon = Stretched(world, "Icon", cell);
    Picture(icon, "ui/tile_body");
    // The Button sits on the icon, not on the cell, so the press effect leaves the cell that the
    // grid positions untouched.
    icon.AddComponentWith<Button>([](Button& b) { b.pressedScale = 0.94f; });
    tile = &cell.AddComponentWith<UIBlock>([&](UIBlock& b) { b.Icon = icon.GetComponent<Image>(); });
}

// Builds eight slots in two passes over the same positions: the backgrounds first, then the live
// slots with their block, lock and tap handler. Both passes must use the same x formula or tiles
// would sit off their places.
void BuildDeck(World& world, GameObject& panel) {
    GameObject& deck = Centered(world, "Deck", panel, 0, 505, 1064, 176);
    Picture(deck, "ui/deck_bar").raycastTarget = false;
    // The empty places are drawn first, so a tile gliding to another slot passes over them.
    for (int i = 0; i < 8; ++i) {
        // The 3.5 centres eight slots on the bar: slot 0 lands at -448 and slot 7 at 448. With
        // half a slot added the row reaches 508, inside the bar's half width of 532.
        const float x = (static_cast<float>(i) - 3.5f) * kSlotPitch;
        Picture(Centered(world, ("Place" + std::to_string(i)).c_str(), deck, x, -4, 120, 120), "ui/deck_slot")
            .raycastTarget = false;
    }
    for (int i = 0; i < 8; ++i) {
        const float x = (static_cast<float>(i) - 3.5f) * kSlotPitch;
        GameObject& slot = Centered(world, ("Slot" + std::to_string(i)).c_str(), deck, x, -4, 120, 120);
        GameObject& block = Centered(world, "Block", slot, 0, -2, 110, 110);
        auto& icon = Picture(block, "ui/tile_body");
        icon.raycastTarget = false;
        // A slot starts empty and unlocked: both the block and the lock below are hidden until
        // something activates them. The lock is created after the block, so it covers it.
        block.SetActive(false);
        GameObject& lock = Stretched(world, "Lock", slot);
        Picture(lock, "ui/panel_inner", Color{70, 50, 90, 230}).raycastTarget = false;
        Picture(Centered(world, "Padlock", lock, 0, -16, 60, 60), "ui/lock").raycastTarget = false;
        Picture(Centered(world, "Coin", lock, 30, 32, 34, 34), "ui/coin").raycastTarget = false;
        TextNode(world, lock, "Price", -14, 32, 70, 40, "300", 30, kGold, true);
        lock.SetActive(false);
        auto& view = slot.AddComponentWith<GUIDeckSlot>([&](GUIDeckSlot& s) {
            s.LockLayout = &lock;
            s.BlockLayout = &block;
            s.Icon = &icon;
        });
        // The captured reference points at the component on this same node, so the listener and
        // its target go away together.
        slot.AddComponent<Button>().AddListener([&view] { view.OnClick(); });
    }
    deck.AddComponent<UIDeck>();
}

// Builds one perk button in two levels: the outer node carries the tap handling and GUIPerkButton,
// and the Face child carries everything visible. Icon, badge, price, video strip and lock are all
// children of Face, so its pulse moves them together without touching the outer node's own scale.
void BuildPerkButton(World& world, GameObject& parent, const char* name, PerksType type, float x, const char* icon) {
    GameObject& node = Centered(world, name, parent, x, 0, 180, 180);
    GameObject& face = Stretched(world, "Face", node);
    Picture(face, "ui/button_round");
    // The "bold" trigger plays a grow to 1.18 and a return to 1.0. The second tween starts at
    // 0.15, from the scale where the first ends, so there is no jump. Finishing leads back to
    // Idle.
    face.AddComponentWith<Animator>([](Animator& a) {
        a.states = {
            {"Idle", {}, false},
            {"Bold",
             {{TweenProperty::Scale, {1.0f, 1.0f}, {1.18f, 1.18f}, 0.0f, 0.15f, Ease::OutQuad},
              {TweenProperty::Scale, {1.18f, 1.18f}, {1.0f, 1.0f}, 0.15f, 0.25f, Ease::OutBack}},
             false},
        };
        a.transitions = {{"", "Bold", AnimatorTransition::Kind::Trigger, "bold", 1},
                         {"Bold", "Idle", AnimatorTransition::Kind::Finished, "", 1}};
    });
    auto& iconImage = Picture(Centered(world, "Icon", face, 0, -4, 110, 110), icon);
    iconImage.raycastTarget = false;

    GameObject& charge = Centered(world, "Charge", face, 62, -62, 64, 64);
    Picture(charge, "ui/badge").raycastTarget = false;
    auto& chargeText = TextNode(world, charge, "Count", 0, 0, 64, 64, "0", 34, kWhite, true);

    GameObject& cost = Centered(world, "Cost", face, 0, 82, 150, 54);
    Picture(cost, "ui/panel_inner", Color{60, 40, 90, 235}).raycastTarget = false;
    Picture(Centered(world, "Coin", cost, 44, 0, 40, 40), "ui/coin").raycastTarget = false;
    auto& costText = TextNode(world, cost, "Price", -18, 0, 90, 50, "0", 34, kGold, true);

    // Shares the exact rectangle of Cost and is drawn above it, so the two are alternatives:
    // whoever shows the video strip should hide the price. Price is the starting state.
    GameObject& video = Centered(world, "Video", face, 0, 82, 150, 54);
    Picture(video, "ui/button_blue").raycastTarget = false;
    auto& progress = Picture(Centered(world, "Progress", video, 0, 20, 130, 8), "ui/progress_fill");
    progress.raycastTarget = false;
    TextNode(world, video, "Label", 0, -4, 140, 44, Strings::Get("perk.video"), 30, kWhite, true);
    video.SetActive(false);

    // Created last so that it draws over the other layers; its tint is translucent, which keeps
    // the perk's icon recognisable beneath it.
    GameObject& lock = Stretched(world, "Lock", face);
    Picture(lock, "ui/button_round", Color{60, 60, 70, 150}).raycastTarget = false;
    Picture(Centered(world, "Padlock", lock, 34, 34, 64, 64), "ui/lock").raycastTarget = false;
    lock.SetActive(false);

    auto& button = node.AddComponentWith<GUIPerkButton>([&](GUIPerkButton& b) {
        b.Type = type;
        b.InitAnimation = ButtonAnimationIn::Scale;
        b.Icon = &iconImage;
        b.CostLayout = &cost;
        b.ChargeLayout = &charge;
        b.VideoLayout = &video;
        b.LockLayout = &lock;
        b.CostText = &costText;
        b.ChargeText = &chargeText;
        b.VideoProgress = &progress;
    });
    node.AddComponent<Button>().AddListener([&button] {
        button.OnClickSound();
        button.On_Click();
    });
}

}  // namespace

// Lays out the screen from back to front and attaches UIGamePanel last, when all the nodes it is
// given exist. At a height of 1920 the bands are: bar 244 to 300, board 310 to 1350, deck 1377 to
// 1553. The bar and board are only 10 apart, so moving or enlarging either needs a check against
// the other.
UIPanel& BuildGamePanel(World& world, GameObject& panels) {
    GameObject& panel = Stretched(world, PanelName(Panels::Game), panels);
    // The board background fills the panel (the backgrounds are screen-shaped);
    // opaque, so the renderer keeps it baked and redraws only around what moves.
    GameObject& background = Stretched(world, "BoardImage", panel);
    auto& boardImage = Picture(background, "backgrounds/5");
    boardImage.raycastTarget = false;
    GameObject& templates = Stretched(world, "Templates", panel);

    auto& levelName = TextNode(world, panel, "LevelName", 0, -762, 600, 72, "", 50, kWhite, true);
    BuildStarBar(world, panel);

    GameObject& board = Centered(world, "Board", panel, 0, -130, 1040, 1040);
    // Sizeless as well: its position centres the board, its group hides it during a pause.
    GameObject& puzzles = Centered(world, "PuzzlesParent", board, 0, 0, 0, 0);
    puzzles.AddComponent<CanvasGroup>();

    GUIPuzzleSheet* sheetTemplate = nullptr;
    UIBlock* tileTemplate = nullptr;
    BuildBoardTemplates(world, templates, sheetTemplate, tileTemplate);
    // Hiding the parent hides both templates at once while they stay active themselves, so a copy
    // placed under a visible parent needs no activation of its own.
    templates.SetActive(false);

    BuildDeck(world, panel);

    GameObject& perks = CreateNode(world, "Perks", &panel);
    // Anchor and pivot y of 1.0 mean the bottom edge here, so the row keeps its 6 unit gap from
    // the bottom whatever the panel's height, unlike the parts placed from the centre.
    if (auto* rect = perks.GetComponent<RectTransform>()) {
        rect->anchorMin = rect->anchorMax = {0.5f, 1.0f};
        rect->pivot = {0.5f, 1.0f};
        rect->sizeDelta = {1080, 250};
        rect->anchoredPosition = {0, -6};
    }
    // Read right to left: Hint first.
    BuildPerkButton(world, perks, "Hint", PerksType::Hint, 300, "ui/perk_hint");
    BuildPerkButton(world, perks, "Shuffle", PerksType::Shuffle, 0, "ui/perk_shuffle");
    BuildPerkButton(world, perks, "Undo", PerksType::Undo, -300, "ui/perk_undo");

    return panel.AddComponentWith<UIGamePanel>([&](UIGamePanel& p) {
        p.SheetTemplate = sheetTemplate;
        p.TileTemplate = tileTemplate;
        p.LevelNumber = &levelName;
        p.PuzzlesParent = &puzzles;
        p.PerkButtonParent = &perks;
        p.BoardImage = &boardImage;
    });
}

// Builds the window hidden, over a dark translucent veil. Unlike the decorations, the veil and the
// frame do not give up their raycastTarget.
UIWindow& BuildBuyGridWindow(World& world, GameObject& windows) {
    GameObject& root = Stretched(world, GUIManager::kBuyGrid, windows);
    Picture(root, "", Color{0, 0, 0, 150});
    GameObject& frame = Centered(world, "Frame", root, 0, 40, 900, 900);
    Picture(frame, "ui/panel_window");
    TextNode(world, frame, "Title", 0, -320, 700, 110, Strings::Get("extra_slot.title"), 64, kInk, true);
    TextNode(world, frame, "Text", 0, -170, 760, 150, Strings::Get("extra_slot.text"), 44, kInk);
    GameObject& slot = Centered(world, "Slot", frame, 0, 10, 150, 150);
    Picture(slot, "ui/deck_slot").raycastTarget = false;
    Picture(Centered(world, "Padlock", slot, 0, 0, 84, 84), "ui/lock").raycastTarget = false;

    // The window component is created before its buttons because their listeners capture this
    // pointer. CoinCost is therefore filled in afterwards, once the price text exists.
    auto* window = &root.AddComponentWith<GUIBuyGrid>([&](GUIBuyGrid& w) { w.Frame = &frame; });
    GameObject& buy = Centered(world, "Buy", frame, 180, 230, 320, 130);
    Picture(buy, "ui/button_green");
    Picture(Centered(world, "Coin", buy, 80, -4, 60, 60), "ui/coin").raycastTarget = false;
    window->CoinCost = &TextNode(world, buy, "Price", -30, -4, 160, 90, "300", 54, kWhite, true);
    buy.AddComponent<Button>().AddListener([window] { window->BuyOnClick(); });
    GameObject& video = Centered(world, "Video", frame, -180, 230, 320, 130);
    Picture(video, "ui/button_blue");
    TextNode(world, video, "Label", 0, -4, 280, 90, Strings::Get("extra_slot.watch_video"), 44, kWhite, true);
    video.AddComponent<Button>().AddListener([window] { window->WatchVideo_OnClick(); });
    GameObject& close = Centered(world, "Close", frame, 390, -400, 112, 112);
    Picture(close, "ui/button_close");
    close.AddComponent<Button>().AddListener([window] { window->Close(); });
    root.SetActive(false);
    return *window;
}

// Prepares hidden items for two owners: the tile-destroy effect goes to FxManager, the coin, star
// and tile to UIItemDropedManager. FxManager must already exist when this runs; without it the
// destroy effect is skipped and the rest is still built.
void BuildFlyingItems(World& world, GameObject& canvas) {
    if (auto* fx = FxManager::Instance()) {
        GameObject& node = Centered(world, "DestroyingCell", fx->gameObject(), 0, 0, 10, 10);
        node.AddComponentWith<CanvasGroup>([](CanvasGroup& g) { g.blocksRaycasts = false; });
        auto& icon = Picture(Centered(world, "Icon", node, 0, 0, 110, 110), "ui/tile_body");
        icon.raycastTarget = false;
        for (int i = 0; i < 6; ++i) {
            // Spreads six pieces evenly on a circle of radius 46, one every 60 degrees, turned by
            // 0.5 radians. Piece 0 lands near (40, 22).
            const float a = 6.2831853f * static_cast<float>(i) / 6.0f + 0.5f;
            GameObject& piece = Centered(world, "Piece", node, 46 * std::cos(a), 46 * std::sin(a), 34, 34);
            Picture(piece, "ui/star_filled", kGold).raycastTarget = false;
        }
        fx->DestroyingCell = &node.AddComponentWith<DestroyingBlock>([&](DestroyingBlock& b) {
            b.Time = 0.35f;
            b.Spread = 2.0f;
            b.Spin = 0.0f;
            b.Icon = &icon;
        });
        node.SetActive(false);
    }

    GameObject& layer = Stretched(world, "Drops", canvas);
    // Flying things never take a tap.
    layer.AddComponentWith<CanvasGroup>([](CanvasGroup& g) {
        g.blocksRaycasts = false;
        g.interactable = false;
    });
    GameObject& coin = Centered(world, "Coin", layer, 0, 0, 80, 80);
    Picture(coin, "ui/coin").raycastTarget = false;
    auto& coinItem = coin.AddComponentWith<UIDropItem>([](UIDropItem& d) {
        d.WaitTime = 0.3f;
        d.TravelTime = 0.6f;
        d.DistanceDeviationFactor = 0.6f;
        d.TransprentTransiton = true;
    });
    coin.SetActive(false);
    GameObject& star = Centered(world, "QuestStar", layer, 0, 0, 80, 80);
    Picture(star, "ui/star_filled").raycastTarget = false;
    auto& starItem = star.AddComponentWith<UIDropItem>([](UIDropItem& d) {
        d.WaitTime = 0.3f;
        d.TravelTime = 0.6f;
        // Same timing as the coin but the opposite sign of deviation, so the two kinds do not
        // share one path.
        d.DistanceDeviationFactor = -0.6f;
        d.TransprentTransiton = true;
    });
    star.SetActive(false);
    // Sized like a board cell, so the flying tile matches the one it takes over from.
    GameObject& cell = Centered(world, "FlyCell", layer, 0, 0, UIGamePanel::kCellSize, UIGamePanel::kCellSize);
    auto& cellIcon = Picture(Stretched(world, "Icon", cell), "ui/tile_body");
    cellIcon.raycastTarget = false;
    // Appears at once and lands at once, so the tile never blinks between the board and the row.
    auto& flyCell = cell.AddComponentWith<UIFlyingCell>([&](UIFlyingCell& d) {
        d.WaitTime = 0.0f;
        d.TravelTime = 0.32f;
        d.DistanceDeviationFactor = 0.35f;
        d.TransprentTransiton = false;
        d.Icon = &cellIcon;
    });
    cell.SetActive(false);
    // Attached last, since it needs the addresses of all three items built above.
    layer.AddComponentWith<UIItemDropedManager>([&](UIItemDropedManager& m) {
        m.Coin = &coinItem;
        m.QuestStar = &starItem;
        m.FlyCell = &flyCell;
    });
}

}  // namespace screens
