/*
 * Builds three reward widgets in code: a full-screen reward overlay, a progress bar with a chest
 * at its end, and a tappable chest for the level map. The builders share one pattern: create the
 * nodes, set their starting visibility, hand pointers to the parts to a component, and return that
 * component. Later changes are then up to the component, which relies on those nodes staying
 * alive. Parts that start hidden are switched off here, so a new widget shows its resting state.
 */
#include "app/screens/RewardScreen.hpp"

#include "app/screens/ScreenKit.hpp"
#include "engine/ui/Components.hpp"
#include "engine/ui/UiTree.hpp"
#include "progression/GUIProgressBar.hpp"
#include "progression/UILevelChest.hpp"
#include "ui/UIBigReward.hpp"
#include "ui/UIDynamicText.hpp"

using engine::Color;
using engine::GameObject;
using engine::World;
using namespace engine::ui;

namespace screens {

namespace {

// Puts the text on the node itself, unlike Label, which adds a child. The text stays unset for the
// caller or a component to fill.
Text& TextOn(GameObject& node, float size, Color color, bool bold) {
    return node.AddComponentWith<Text>([&](Text& t) {
        t.style.fontSize = size;
        t.style.color = color;
        t.style.bold = bold;
    });
}

}  // namespace

UIBigReward& BuildBigReward(World& world) {
    GameObject& canvas = CreateCanvas(world, "BigReward", kBigRewardSortOrder);
    GameObject& parent = Stretched(world, "Reward", canvas);
    // The dimmer takes the tap that skips the reward.
    Picture(parent, "", Color{0, 0, 0, 170});
    // Starts fully transparent and lets taps through, so the overlay cannot block the game before
    // it is shown.
    parent.AddComponentWith<CanvasGroup>([](CanvasGroup& g) {
        g.alpha = 0.0f;
        g.blocksRaycasts = false;
        g.interactable = false;
    });
    // The button covers the whole screen, so a pressed scale below 1 would visibly shrink the
    // entire overlay.
    auto& button = parent.AddComponentWith<Button>([](Button& b) { b.pressedScale = 1.0f; });

    GameObject& frame = Centered(world, "Frame", parent, 0, 0, 760, 760);
    auto& frameImage = Picture(frame, "ui/panel_window");
    // The frame and the pictures on it ignore taps, leaving them to the full-screen parent that
    // carries the button.
    frameImage.raycastTarget = false;
    GameObject& title = Centered(world, "Title", frame, 0, -222, 600, 110);
    TextOn(title, 72.0f, kInk, true).text = Strings::Get("big_reward.title");
    GameObject& back = Centered(world, "IconBack", frame, 0, -15, 300, 300);
    Picture(back, "ui/button_round").raycastTarget = false;
    GameObject& icon = Centered(world, "Icon", back, 0, -6, 210, 210);
    auto& iconImage = Picture(icon, "ui/coin");
    iconImage.raycastTarget = false;
    iconImage.preserveAspect = true;

    GameObject& coinLayout = Centered(world, "CoinLayout", frame, 0, 200, 420, 120);
    Picture(coinLayout, "ui/panel_inner").raycastTarget = false;
    Picture(Centered(world, "Coin", coinLayout, 150, 0, 96, 96), "ui/coin").raycastTarget = false;
    GameObject& coinText = Centered(world, "Amount", coinLayout, -50, 0, 280, 110);
    auto& coinLabel = TextOn(coinText, 70.0f, kInk, true);
    coinLabel.style.rightToLeft = false;

    // Has the same centre as CoinLayout, so the two would draw over each other if shown together.
    GameObject& other = Centered(world, "Other", frame, 0, 200, 620, 120);
    auto& otherLabel = TextOn(other, 62.0f, kInk, true);

    parent.SetActive(false);
    // The component sits on the canvas, which stays active, while the part that is switched off is
    // its child Parrent.
    auto& big = canvas.AddComponentWith<UIBigReward>([&](UIBigReward& b) {
        b.CoinText = &coinLabel;
        b.RewardIcone = &iconImage;
        b.CoinLayout = &coinLayout;
        b.OtherText = &otherLabel;
        b.Parrent = &parent;
        b.AmountFrame = &frameImage;
    });
    // Attached last because the listener needs the finished component. It refers to the component
    // itself, not to a local, so it still works after this function returns.
    button.AddListener([&big] { big.Reward_OnClick(); });
    return big;
}

// The parts are laid out for a node of about 780 x 180: the bar covers x from -360 to 180 and the
// chest 195 to 365, which leaves a gap of 15 between them.
GUIProgressBar& BuildProgressBar(World& world, GameObject& node, std::function<void(bool asClaim)> showButtons) {
    GameObject& bar = Centered(world, "Bar", node, -90, 36, 540, 60);
    Picture(bar, "ui/progress_frame").raycastTarget = false;
    // Smaller than the bar by 18 at each end and 9 above and below, so the frame's rim stays
    // visible around it.
    GameObject& fill = Centered(world, "Fill", bar, 0, 0, 504, 42);
    auto& fillImage = Picture(fill, "ui/progress_fill");
    fillImage.raycastTarget = false;
    fillImage.fillAmount = 0.0f;
    // Above the bar, where it reads on an empty and a full bar alike.
    GameObject& count = Centered(world, "Count", node, -90, -40, 400, 72);
    auto& countText = TextOn(count, 50.0f, kInk, true);
    countText.style.rightToLeft = false;
    auto& dynamic = count.AddComponent<UIDynamicText>();

    GameObject& chest = Centered(world, "Chest", node, 280, 0, 170, 153);
    // Created before the two chest pictures so that it is drawn behind them.
    GameObject& glow = Centered(world, "Glow", chest, 0, -4, 220, 220);
    Picture(glow, "ui/star_filled", Color{255, 240, 160, 150}).raycastTarget = false;
    glow.SetActive(false);
    GameObject& locked = Stretched(world, "Locked", chest);
    Picture(locked, "ui/chest_closed").raycastTarget = false;
    GameObject& open = Stretched(world, "Open", chest);
    Picture(open, "ui/chest_open").raycastTarget = false;
    open.SetActive(false);

    return node.AddComponentWith<GUIProgressBar>([&](GUIProgressBar& b) {
        b.Fill = &fillImage;
        b.ProgressText = &dynamic;
        b.OpenChest = &open;
        b.LockChest = &locked;
        b.ChestGlow = &glow;
        // Moved into the component, so showButtons must not be used here afterwards.
        b.ShowButtons = std::move(showButtons);
    });
}

UILevelChest& BuildLevelChest(World& world, GameObject& parent, const char* name, float x, float y, float width) {
    // Height follows width at the chest picture's 0.9 ratio: the default 150 gives 135, and the
    // bar's chest of 170 x 153 keeps the same shape.
    GameObject& node = Centered(world, name, parent, x, y, width, width * 0.9f);
    GameObject& closed = Stretched(world, "Closed", node);
    Picture(closed, "ui/chest_closed").raycastTarget = false;
    GameObject& opened = Stretched(world, "Opened", node);
    Picture(opened, "ui/chest_open").raycastTarget = false;
    opened.SetActive(false);
    // The whole chest takes the tap.
    Picture(node, "", Color{0, 0, 0, 0});
    auto& chest = node.AddComponentWith<UILevelChest>([&](UILevelChest& c) {
        c.ClosedChest = &closed;
        c.OpenedChest = &opened;
    });
    node.AddComponent<Button>().AddListener([&chest] { chest.On_Click(); });
    node.SetActive(false);
    return chest;
}

}  // namespace screens
