/*
 * Builds the win, loss and pause windows, the hype popup layer and the star coin effect, and wires
 * them to the components that drive them. The windows share one recipe: Shell lays down the
 * dimmer, frame and ribbon, WindowButton adds buttons, and the window's component then joins the
 * root with pointers to its parts. Buttons are made before that component, so their handlers reach
 * it through a shared slot filled at the end. The windows, the popup and the effect are left
 * inactive once built.
 */
#include "app/screens/EndLevelScreen.hpp"

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "app/screens/RewardScreen.hpp"
#include "app/screens/ScreenKit.hpp"
#include "core/GUIEndLevel.hpp"
#include "core/StarCoin.hpp"
#include "core/UIHype.hpp"
#include "core/UIHypeManager.hpp"
#include "core/UILossWindow.hpp"
#include "core/UIPauseWindow.hpp"
#include "core/UIStar.hpp"
#include "engine/ui/Animator.hpp"
#include "engine/ui/Components.hpp"
#include "engine/ui/UiTree.hpp"
#include "progression/GUIProgressBar.hpp"
#include "ui/GUIManager.hpp"
#include "ui/UIButton.hpp"
#include "ui/UIDynamicText.hpp"

using engine::Color;
using engine::GameObject;
using engine::World;
using namespace engine::ui;

namespace screens {
namespace {

constexpr Color kDim{20, 10, 40, 170};
constexpr Color kShadow{70, 30, 10, 110};
constexpr Color kGold{255, 226, 120, 255};

// Top = 0, bottom = 1: children keep their distance to that edge when the frame is resized.
GameObject& Anchored(World& world, const char* name, GameObject& parent, float anchorY, float x, float y, float w,
                     float h) {
    // Only the vertical anchor moves; x is still measured from the parent's centre. With anchorY 1
    // a y of -390 means 390 above the bottom edge, which is 850 from the top of a frame 1240 high
    // and 610 from the top of one 1000 high.
    GameObject& node = Centered(world, name, parent, x, y, w, h);
    auto* rt = node.GetComponent<RectTransform>();
    rt->anchorMin = {0.5f, anchorY};
    rt->anchorMax = {0.5f, anchorY};
    return node;
}

Text& TextOn(GameObject& node, const std::string& text, float size, Color color, bool bold) {
    // The initialiser captures by reference, so it relies on running before this call returns. The
    // text comes back so that a caller can adjust its style further, as the coin amount does.
    return node.AddComponentWith<Text>([&](Text& t) {
        t.text = text;
        t.style.fontSize = size;
        t.style.color = color;
        t.style.bold = bold;
    });
}

// A fixed text with a soft shadow under it, so it reads on any colour.
void ShadowedLabel(World& world, GameObject& parent, const std::string& text, float size, Color color) {
    GameObject& shadow = Stretched(world, "Shadow", parent);
    // The offset grows with the type size: at size 60 the shadow sits 4.2 units lower than the
    // text.
    shadow.GetComponent<RectTransform>()->anchoredPosition = {0, size * 0.07f};
    TextOn(shadow, text, size, kShadow, true);
    TextOn(Stretched(world, "Text", parent), text, size, color, true);
}

// Scales in from `from` with a small overshoot, on real time (windows open over a paused game).
Animator& Pop(GameObject& node, const char* state, float from, float seconds) {
    // The back easing runs past full size before settling at 1, which gives the overshoot. Game
    // time may be stopped while a window opens, and the animation would then stand still without
    // unscaled time.
    return node.AddComponentWith<Animator>([&](Animator& a) {
        a.useUnscaledTime = true;
        a.states = {{state, {{TweenProperty::Scale, {from, from}, {1, 1}, 0, seconds, Ease::OutBack}}, false}};
    });
}

// Pairs the component a window keeps with the node its label or icon is attached to. Both pointers
// refer to parts of the tree and own nothing.
struct BuiltButton {
    UIButton* button = nullptr;
    GameObject* node = nullptr;
};

BuiltButton WindowButton(World& world, GameObject& parent, const char* name, float anchorY, float x, float y, float w,
                         float h, const char* picture, ButtonAnimationIn animation, std::function<void()> onClick) {
    GameObject& node = Anchored(world, name, parent, anchorY, x, y, w, h);
    Picture(node, picture);
    auto& button = node.AddComponentWith<UIButton>([&](UIButton& b) { b.InitAnimation = animation; });
    // The name button is itself a reference, so this capture refers to the component in the tree
    // and not to a local that dies with the function. The handler is moved in, so the listener
    // keeps its own copy. The click sound is started before the handler runs.
    node.AddComponent<Button>().AddListener([&button, onClick = std::move(onClick)] {
        button.OnClickSound();
        onClick();
    });
    return {&button, &node};
}

void Icon(World& world, GameObject& button, const char* picture, float size) {
    // The picture ignores raycasts so that a tap on it reaches the button around it. The shift of
    // -6 places it slightly above the middle.
    Picture(Centered(world, "Icon", button, 0, -6, size, size), picture).raycastTarget = false;
}

// The dimmed backdrop, the frame with its pop, and the ribbon carrying the title.
struct WindowShell {
    GameObject* root = nullptr;
    GameObject* frame = nullptr;
    GameObject* title = nullptr;
    Animator* pop = nullptr;
};

// Creates the parts in common and returns pointers to them; the caller fills in the title, adds
// the window component and hides the root. The name given here becomes the root node's name, which
// is what path lookups depend on.
WindowShell Shell(World& world, GameObject& windows, const char* name, float width, float height, float y) {
    WindowShell shell;
    GameObject& root = Stretched(world, name, windows);
    // The dimmer takes the taps aimed at the panel below.
    Picture(root, "", kDim);
    GameObject& frame = Centered(world, "Frame", root, 0, y, width, height);
    Picture(frame, "ui/panel_window");
    // The animation sits on the frame and not on the root, so the dimmer covers the screen at full
    // size while the frame grows from 0.75.
    shell.pop = &Pop(frame, "Open", 0.75f, 0.3f);
    // Centred 10 below the frame's top edge and 150 high, the ribbon reaches from 65 above that
    // edge to 85 below it.
    GameObject& ribbon = Anchored(world, "Ribbon", frame, 0.0f, 0, 10, width * 0.78f, 150);
    Picture(ribbon, "ui/button_orange").raycastTarget = false;
    for (float side : {-1.0f, 1.0f}) {
        // The factor 0.39 is half the ribbon's 0.78, so the sparkles are centred on its two ends:
        // at 358.8 either way for a width of 920.
        Picture(Centered(world, "Sparkle", ribbon, side * width * 0.39f, -48, 70, 70), "ui/star_filled").raycastTarget =
            false;
    }
    GameObject& title = Centered(world, "Title", ribbon, 0, -6, width * 0.7f, 120);
    shell.root = &root;
    shell.frame = &frame;
    shell.title = &title;
    return shell;
}

void BuildWinWindow(World& world, GameObject& windows) {
    constexpr float kWidth = 920, kHeight = 1240;
    WindowShell shell = Shell(world, windows, GUIManager::kEndLevel, kWidth, kHeight, 40);
    GameObject& frame = *shell.frame;
    // The title starts empty because its wording depends on the level's outcome; the dynamic text
    // added beside it is handed to the window as LevelComplete.
    TextOn(*shell.title, "", 62, kWhite, true);
    auto& title = shell.title->AddComponent<UIDynamicText>();

    // The stars sit in a slowly turning glow; the middle one is larger and higher.
    GameObject& stars = Anchored(world, "Stars", frame, 0.0f, 0, 300, 820, 320);
    GameObject& rays = Centered(world, "Rays", stars, 0, 0, 620, 620);
    Picture(rays, "ui/rays").raycastTarget = false;
    rays.AddComponentWith<Animator>([](Animator& a) {
        a.useUnscaledTime = true;
        // A full turn takes 14 seconds at an even rate, and 360 degrees looks the same as 0, so no
        // jump shows between turns.
        a.states = {{"Turn", {{TweenProperty::Rotation, {0, 0}, {360, 0}, 0, 14.0f, Ease::Linear}}, true}};
    });
    struct StarPlace {
        float x, y, size, tilt;
    };
    // Listed from left to right, which also fixes the names Star0 to Star2. The outer two are
    // smaller, lower and tilted 14 degrees in opposite directions.
    const StarPlace kPlaces[] = {{-250, 40, 210, -14}, {0, -10, 270, 0}, {250, 40, 210, 14}};
    int index = 0;
    for (const StarPlace& p : kPlaces) {
        const std::string name = "Star" + std::to_string(index++);
        GameObject& star = Centered(world, name.c_str(), stars, p.x, p.y, p.size, p.size);
        star.GetComponent<RectTransform>()->rotation = p.tilt;
        Picture(star, "ui/star_empty").raycastTarget = false;
        GameObject& fill = Centered(world, "Fill", star, 0, 0, p.size, p.size);
        fill.GetComponent<RectTransform>()->Stretch();
        Picture(fill, "ui/star_filled").raycastTarget = false;
        fill.AddComponentWith<Animator>([](Animator& a) {
            // The star shrinks from 1.9 times its size in 0.35 s while its alpha reaches 1 after
            // 0.2 s, so it is fully visible before it lands.
            a.useUnscaledTime = true;
            a.states = {{"Fill",
                         {{TweenProperty::Scale, {1.9f, 1.9f}, {1, 1}, 0, 0.35f, Ease::OutBack},
                          {TweenProperty::Alpha, {0.2f, 0}, {1, 0}, 0, 0.2f, Ease::OutQuad}},
                         false}};
        });
        // The fill starts inactive, leaving the empty star on show; UIStar receives it as FillStar
        // and can bring it in later.
        fill.SetActive(false);
        star.AddComponentWith<UIStar>([&](UIStar& s) { s.FillStar = &fill; });
    }

    // The window needs the bar and buttons as fields, and they need the window in their callbacks.
    // This shared slot breaks the circle: it is captured while still null and filled once the
    // window component exists. Callbacks that run before then do nothing.
    auto slot = std::make_shared<GUIEndLevel*>(nullptr);
    // The chest progress of the main levels.
    GameObject& progress = Anchored(world, "ProgressBar", frame, 0.0f, 0, 590, 780, 180);
    Picture(progress, "ui/panel_inner").raycastTarget = false;
    GUIProgressBar& bar = BuildProgressBar(world, progress, [slot](bool asClaim) {
        if (*slot) (*slot)->ShowButtons(asClaim);
    });
    progress.SetActive(false);

    // Turns a member function of the window into a plain click handler. Each handler holds its own
    // share of the slot, and looks the window up when clicked, not when built.
    auto call = [slot](void (GUIEndLevel::*handler)()) {
        return [slot, handler] {
            if (*slot) ((*slot)->*handler)();
        };
    };
    using A = ButtonAnimationIn;
    BuiltButton next = WindowButton(world, frame, "Next", 1.0f, 0, -390, 620, 170, "ui/button_green", A::Scale,
                                    call(&GUIEndLevel::NextLevel_OnClick));
    GameObject& nextLabel = Centered(world, "Text", *next.node, 0, -8, 560, 120);
    TextOn(nextLabel, "", 60, kWhite, true);
    auto& nextText = nextLabel.AddComponent<UIDynamicText>();
    // Claim has exactly the place and size of Next, so the two are alternatives: with both active
    // they would cover each other.
    BuiltButton claim = WindowButton(world, frame, "Claim", 1.0f, 0, -390, 620, 170, "ui/button_orange", A::Scale,
                                     call(&GUIEndLevel::Claim_OnClicked));
    GameObject& claimLabel = Centered(world, "Label", *claim.node, 40, -8, 420, 120);
    ShadowedLabel(world, claimLabel, Strings::Get("win.claim"), 58, kWhite);
    Picture(Centered(world, "Chest", *claim.node, -215, -14, 130, 117), "ui/chest_closed").raycastTarget = false;
    // Retry and Home form a row reaching from 125 to 285 above the bottom edge, which leaves 20
    // free below Next, whose lower side is at 305.
    BuiltButton retry = WindowButton(world, frame, "Retry", 1.0f, -150, -205, 160, 160, "ui/button_round", A::Scale,
                                     call(&GUIEndLevel::Retry_OnClick));
    Icon(world, *retry.node, "ui/icon_retry", 88);
    BuiltButton home = WindowButton(world, frame, "Home", 1.0f, 150, -205, 160, 160, "ui/button_round", A::Scale,
                                    call(&GUIEndLevel::Home_OnClick));
    Icon(world, *home.node, "ui/icon_home", 88);

    auto& window = shell.root->AddComponentWith<GUIEndLevel>([&](GUIEndLevel& w) {
        w.NextLevelBut = next.button;
        w.RetryButton = retry.button;
        w.HomeButton = home.button;
        w.ClaimButton = claim.button;
        w.ProgressBar = &bar;
        w.LevelComplete = &title;
        w.NextLevel = &nextText;
        // The window also gets the frame's rectangle. The top and bottom anchors used above keep
        // the stars and buttons at their edges if its height changes.
        w.Window = frame.GetComponent<RectTransform>();
        w.WindowAnimator = shell.pop;
    });
    *slot = &window;
    // Hidden only after the component and the slot are in place, so whoever activates the root
    // finds a fully wired window.
    shell.root->SetActive(false);
}

void BuildLossWindow(World& world, GameObject& windows) {
    WindowShell shell = Shell(world, windows, GUIManager::kLossWindow, 900, 1000, 20);
    GameObject& frame = *shell.frame;
    ShadowedLabel(world, *shell.title, Strings::Get("loss.title"), 62, kWhite);

    // The full deck, as the player just saw it.
    GameObject& deck = Anchored(world, "Deck", frame, 0.0f, 0, 250, 780, 170);
    Picture(deck, "ui/deck_bar").raycastTarget = false;
    for (int i = 0; i < 7; ++i) {
        // The seven tiles run from -312 to 312 in steps of 104, leaving 4 between tiles that are
        // 100 wide. Those at index 4 to 6 are tinted, which sets the last three apart.
        GameObject& tile = Centered(world, "Tile", deck, -312.0f + 104.0f * static_cast<float>(i), -10, 100, 100);
        Picture(tile, "ui/tile_body", i >= 4 ? Color{255, 236, 170, 255} : kWhite).raycastTarget = false;
    }
    GameObject& hint = Anchored(world, "Hint", frame, 0.0f, 0, 430, 760, 150);
    TextOn(hint, Strings::Get("loss.hint"), 44, kInk, false);

    auto slot = std::make_shared<UILossWindow*>(nullptr);
    auto call = [slot](void (UILossWindow::*handler)()) {
        return [slot, handler] {
            if (*slot) ((*slot)->*handler)();
        };
    };
    using A = ButtonAnimationIn;
    BuiltButton chance = WindowButton(world, frame, "OtherChance", 1.0f, 0, -330, 640, 170, "ui/button_green", A::Scale,
                                      call(&UILossWindow::OtherChance_OnClick));
    // The label's centre is moved 40 to the right to make room for the round video badge on the
    // left of the button.
    GameObject& chanceLabel = Centered(world, "Label", *chance.node, 40, -8, 460, 120);
    ShadowedLabel(world, chanceLabel, Strings::Get("loss.second_chance"), 60, kWhite);
    GameObject& play = Centered(world, "Video", *chance.node, -230, -10, 96, 96);
    Picture(play, "ui/button_round").raycastTarget = false;
    Icon(world, play, "ui/icon_video", 56);
    // Replay and Ok are 300 wide and centred 165 to either side, which leaves 30 between them.
    // Their row ends 195 above the bottom edge, below the second-chance button, which starts at
    // 245.
    BuiltButton replay = WindowButton(world, frame, "Replay", 1.0f, -165, -130, 300, 130, "ui/button_blue", A::Scale,
                                      call(&UILossWindow::Replay_Onclick));
    ShadowedLabel(world, Centered(world, "Label", *replay.node, 0, -6, 280, 100), Strings::Get("button.replay"), 46, kWhite);
    BuiltButton ok = WindowButton(world, frame, "Ok", 1.0f, 165, -130, 300, 130, "ui/button_red", A::Scale,
                                  call(&UILossWindow::Ok_OnClick));
    ShadowedLabel(world, Centered(world, "Label", *ok.node, 0, -6, 280, 100), Strings::Get("loss.ok"), 46, kWhite);

    auto& window = shell.root->AddComponentWith<UILossWindow>([&](UILossWindow& w) { w.WindowAnimator = shell.pop; });
    *slot = &window;
    shell.root->SetActive(false);
}

void BuildPauseWindow(World& world, GameObject& windows) {
    WindowShell shell = Shell(world, windows, GUIManager::kPauseWindow, 880, 900, 20);
    GameObject& frame = *shell.frame;
    ShadowedLabel(world, *shell.title, Strings::Get("pause.title"), 64, kWhite);

    // The same late binding as in the other windows; here it serves the close button and both
    // switches as well as the bottom buttons.
    auto slot = std::make_shared<UIPauseWindow*>(nullptr);
    auto call = [slot](void (UIPauseWindow::*handler)()) {
        return [slot, handler] {
            if (*slot) ((*slot)->*handler)();
        };
    };
    // With its centre at 385 and a half width of 56 the button reaches 441, about level with the
    // frame's right edge at 440. It runs the same handler as BackToGame, so both ways out behave
    // alike.
    GameObject& close = Anchored(world, "Close", frame, 0.0f, 385, 110, 112, 112);
    Picture(close, "ui/button_close");
    close.AddComponent<Button>().AddListener(call(&UIPauseWindow::BackToGame_OnClick));

    // The two audio switches side by side, each a round button with its caption.
    struct Switch {
        const char* name;
        const char* caption;
        float x;
        void (UIPauseWindow::*handler)();
    };
    // Both arrays follow the order of the switch table, with index 0 for sound and 1 for music.
    // The assignments to the window's fields below count on that order, so the table and those
    // fields must change together.
    Toggle* toggles[2] = {};
    Image* icons[2] = {};
    const Switch kSwitches[] = {{"Sound", Strings::Get("pause.sound").c_str(), 150, &UIPauseWindow::Sound_OnClick},
                                {"Music", Strings::Get("pause.music").c_str(), -150, &UIPauseWindow::Music_OnClick}};
    for (int i = 0; i < 2; ++i) {
        const Switch& s = kSwitches[i];
        GameObject& node = Anchored(world, s.name, frame, 0.0f, s.x, 270, 190, 190);
        Picture(node, "ui/button_round");
        icons[i] = &Picture(Centered(world, "Icon", node, 0, -8, 104, 104), "");
        icons[i]->raycastTarget = false;
        auto handler = call(s.handler);
        toggles[i] = &node.AddComponentWith<Toggle>([&](Toggle& t) {
            // The toggle's new value is dropped because the window's handlers take no argument. A
            // change signalled while the window is still being built has no effect, since the slot
            // is null until the end.
            t.isOn = true;
            t.onValueChanged.push_back([handler](bool) { handler(); });
        });
        GameObject& caption = Centered(world, "Caption", node, 0, 130, 260, 70);
        TextOn(caption, s.caption, 44, kInk, true);
    }

    using A = ButtonAnimationIn;
    BuiltButton back = WindowButton(world, frame, "BackToGame", 1.0f, 0, -330, 640, 170, "ui/button_green", A::Scale,
                                    call(&UIPauseWindow::BackToGame_OnClick));
    ShadowedLabel(world, Centered(world, "Label", *back.node, 0, -8, 560, 120), Strings::Get("pause.resume"), 60, kWhite);
    BuiltButton retry = WindowButton(world, frame, "Retry", 1.0f, -165, -130, 300, 130, "ui/button_blue", A::Scale,
                                     call(&UIPauseWindow::Retry_OnClick));
    ShadowedLabel(world, Centered(world, "Label", *retry.node, 0, -6, 280, 100), Strings::Get("button.replay"), 46, kWhite);
    BuiltButton home = WindowButton(world, frame, "Home", 1.0f, 165, -130, 300, 130, "ui/button_orange", A::Scale,
                                    call(&UIPauseWindow::Home_OnClick));
    ShadowedLabel(world, Centered(world, "Label", *home.node, 0, -6, 280, 100), Strings::Get("pause.home"), 46, kWhite);

    auto& window = shell.root->AddComponentWith<UIPauseWindow>([&](UIPauseWindow& w) {
        w.SoundToggle = toggles[0];
        w.MusicToggle = toggles[1];
        w.SoundIcon = icons[0];
        w.MusicIcon = icons[1];
        // The frame's pop is handed over as a pointer, so the window can run the opening animation
        // without searching the tree for it.
        w.WindowAnimator = shell.pop;
    });
    *slot = &window;
    shell.root->SetActive(false);
}

}  // namespace

// Each builder attaches its finished window to the given parent and leaves it inactive, so nothing
// appears on screen from this call alone.
void BuildEndLevelWindows(World& world, GameObject& windows) {
    BuildLossWindow(world, windows);
    BuildWinWindow(world, windows);
    BuildPauseWindow(world, windows);
}

void BuildHypeLayer(World& world, GameObject& canvas) {
    GameObject& layer = Stretched(world, "Hype", canvas);
    // The layer stretches over the whole canvas, so without this group it could swallow taps meant
    // for the game beneath.
    layer.AddComponentWith<CanvasGroup>([](CanvasGroup& g) { g.blocksRaycasts = false; });
    GameObject& hype = Centered(world, "HypePopup", layer, 0, -260, 700, 300);
    hype.AddComponentWith<CanvasGroup>([](CanvasGroup& g) { g.blocksRaycasts = false; });
    Picture(Centered(world, "Glow", hype, 0, 0, 560, 560), "ui/rays").raycastTarget = false;
    GameObject& plate = Centered(world, "Plate", hype, 0, 0, 600, 200);
    Picture(plate, "ui/panel_header").raycastTarget = false;
    Picture(Centered(world, "Sparkle", hype, -300, -80, 110, 110), "ui/star_filled").raycastTarget = false;
    Picture(Centered(world, "Sparkle", hype, 310, 60, 80, 80), "ui/star_filled").raycastTarget = false;
    GameObject& word = Centered(world, "Word", plate, 0, -10, 560, 170);
    GameObject& shadow = Centered(world, "Shadow", word, 0, 8, 560, 170);
    TextOn(shadow, "", 112, Color{40, 20, 90, 140}, true);
    auto& text = TextOn(word, "", 112, kGold, true);
    auto& popup = hype.AddComponentWith<UIHype>([&](UIHype& h) { h.HypeText = &text; });
    // Only the popup is switched off. The layer stays active, as it carries the manager that uses
    // the popup as its template.
    hype.SetActive(false);
    layer.AddComponentWith<UIHypeManager>([&](UIHypeManager& m) { m.Template = &popup; });
}

StarCoin& BuildStarCoinEffect(World& world, GameObject& layer) {
    GameObject& node = Centered(world, "StarCoin", layer, 0, 0, 10, 10);
    node.AddComponentWith<CanvasGroup>([](CanvasGroup& g) { g.blocksRaycasts = false; });
    Centered(world, "CoinPos", node, 0, 0, 10, 10);
    for (int i = 0; i < 6; ++i) {
        // Spreads six coins evenly on a circle of radius 60, one every 60 degrees, turned by 0.5
        // radians so that none lies straight to the side. Coin 0 lands near (52.7, 28.8) and coin
        // 3 opposite it at (-52.7, -28.8).
        const float a = 6.2831853f * static_cast<float>(i) / 6.0f + 0.5f;
        GameObject& coin = Centered(world, "Coin", node, 60.0f * std::cos(a), 60.0f * std::sin(a), 64, 64);
        Picture(coin, "ui/coin").raycastTarget = false;
    }
    GameObject& amount = Centered(world, "Amount", node, 0, -80, 240, 110);
    // "+5" reads left to right.
    TextOn(amount, "", 80, Color{240, 120, 0, 255}, true).style.rightToLeft = false;
    // Only the timing and spread are set on the component; the coins, CoinPos and the amount text
    // are not handed over as fields.
    auto& fx = node.AddComponentWith<StarCoin>([](StarCoin& f) {
        f.Time = 1.0f;
        f.Spread = 1.9f;
        f.ClaimAfter = 0.45f;
    });
    node.SetActive(false);
    // The reference stays usable while the node is inactive, so the caller can keep it and start
    // the effect later.
    return fx;
}

}  // namespace screens
