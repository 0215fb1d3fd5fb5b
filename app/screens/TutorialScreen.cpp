/*
 * Builds the tutorial layer: one how-to-play window and three perk lessons, with the
 * TutorialManager on the node above them. The windows share a dimmed full-screen root that catches
 * taps and starts switched off. They differ in how a tap counts: how-to-play makes the whole root
 * a button, while a perk lesson puts the button on a highlight that the lesson moves over the real
 * perk. Each listener calls into the lesson component on its own root, so that component is added
 * before the listener.
 */
#include "app/screens/TutorialScreen.hpp"

#include "app/screens/ScreenKit.hpp"
#include "core/TutorialGameplay.hpp"
#include "core/TutorialPerk.hpp"
#include "core/TutorialManager.hpp"
#include "engine/ui/Animator.hpp"
#include "engine/ui/Components.hpp"

using engine::Color;
using engine::GameObject;
using engine::World;
using namespace engine::ui;

namespace screens {
namespace {

constexpr Color kDim{20, 10, 40, 185};

// A lesson's full-screen root: it dims the game and swallows every tap aimed below it.
GameObject& LessonRoot(World& world, GameObject& parent, const char* name) {
    GameObject& root = Stretched(world, name, parent);
    root.AddComponent<CanvasGroup>();
    Picture(root, "", kDim);
    return root;
}

// Like Centered plus a text, with looser line spacing than the default for the lessons' longer
// paragraphs.
Text& Words(World& world, GameObject& parent, const char* name, const char* text, float x, float y, float w, float h,
            float size, Color color, bool bold = false) {
    GameObject& node = Centered(world, name, parent, x, y, w, h);
    return node.AddComponentWith<Text>([&](Text& t) {
        t.text = text;
        t.style.fontSize = size;
        t.style.color = color;
        t.style.bold = bold;
        t.style.lineSpacing = 1.15f;
    });
}

void Tile(World& world, GameObject& parent, const char* face, float x, float y, float size) {
    Picture(Centered(world, "Tile", parent, x, y, size, size), face).raycastTarget = false;
}

// A tap on a lit tile sends it into the hand, next to the two like it there.
void TapPicture(World& world, GameObject& parent) {
    GameObject& picture = Centered(world, "Picture", parent, 0, -150, 800, 540);
    Picture(picture, "ui/panel_inner").raycastTarget = false;
    // Three tiles of different faces stand 125 apart, 5 more than their size; the fourth stands
    // alone at x = 150, under the pointing hand.
    Tile(world, picture, "faces/fruits/05", -270, -130, 120);
    Tile(world, picture, "faces/fruits/09", -145, -130, 120);
    Tile(world, picture, "faces/fruits/13", -20, -130, 120);
    Tile(world, picture, "faces/fruits/02", 150, -130, 120);
    Picture(Centered(world, "Arrow", picture, -36, -14, 300, 300), "ui/tutorial_arrow").raycastTarget = false;

    GameObject& deck = Centered(world, "Deck", picture, 0, 175, 760, 170);
    Picture(deck, "ui/deck_bar").raycastTarget = false;
    // Seven slots centred on the deck: x runs from -294 to 294 in steps of 98, which leaves 10
    // between slots 88 wide.
    for (int i = 0; i < 7; ++i) {
        const float x = static_cast<float>(i - 3) * 98.0f;
        Picture(Centered(world, "Slot", deck, x, -4, 88, 88), "ui/deck_slot").raycastTarget = false;
        // The first two slots, at -294 and -196, hold the same face as the lone tile above, so
        // that tile would complete three alike. At 92 the tile slightly overlaps its slot.
        if (i < 2) Tile(world, deck, "faces/fruits/02", x, -8, 92);
    }
    Picture(Centered(world, "Hand", picture, 166, -64, 150, 150), "ui/tutorial_hand").raycastTarget = false;
}

void BuildHowToPlay(World& world, GameObject& parent) {
    GameObject& root = LessonRoot(world, parent, "GamePlayTutorial");
    // The frame covers y from -680 to 600. Inside it, the picture ends at 120 and the text box
    // starts at 130, so a taller picture needs the text moved down.
    GameObject& frame = Centered(world, "Frame", root, 0, -40, 960, 1280);
    Picture(frame, "ui/panel_window");
    Words(world, frame, "Title", Strings::Get("tutorial.how_to_play.title").c_str(), 0, -520, 800, 110, 68, kInk, true);
    TapPicture(world, frame);
    Words(world, frame, "Text",
          Strings::Get("tutorial.how_to_play.text").c_str(),
          0, 280, 840, 300, 40, kInk);
    // Placed on the root, not in the frame: its box starts at 630, 30 below the frame's lower
    // edge.
    GameObject& skip = Centered(world, "SkipText", root, 0, 680, 960, 100);
    Label(world, skip, Strings::Get("tutorial.tap_to_continue"), 54, kWhite).style.bold = true;

    auto& lesson = root.AddComponentWith<TutorialGameplay>([&](TutorialGameplay& t) {
        t.TutorialType = Tutorials::GamePlayTutorial;
        t.SkipText = &skip;
    });
    // The whole lesson is its close control; it does not shrink under the finger.
    root.AddComponentWith<Button>([](Button& b) { b.pressedScale = 1.0f; }).AddListener([&lesson] {
        lesson.Skip_OnClick();
    });
    root.SetActive(false);
}

// A perk lesson: what the perk does, and a glowing ring over its button that
// the lesson places there; a tap on the ring uses the free charge.
void BuildPerkLesson(World& world, GameObject& parent, const char* name, Tutorials type, const char* title,
                     const char* text) {
    // Title and text sit in a bubble covering y from 70 to 590, clear of the highlight's starting
    // place at 740 to 920.
    GameObject& root = LessonRoot(world, parent, name);
    GameObject& bubble = Centered(world, "Bubble", root, 0, 330, 980, 520);
    Picture(bubble, "ui/panel_window");
    Words(world, bubble, "Title", title, 0, -120, 820, 96, 64, kInk, true);
    Words(world, bubble, "Text", text, 0, 40, 840, 200, 40, kInk);

    // This position is only a starting value. Ring and hand are children of the highlight, so they
    // move with it when the lesson places it.
    GameObject& highlight = Centered(world, "Highlight", root, 0, 830, 180, 180);
    GameObject& ring = Stretched(world, "Ring", highlight);
    // On a stretched node this is added to the parent's size: 180 + 50 = 230, or 25 beyond the
    // highlight on each side.
    ring.GetComponent<RectTransform>()->sizeDelta = {50, 50};
    // Keeps its raycastTarget, unlike the hand: the highlight that carries the button has no
    // picture of its own, so the ring is what a tap can land on.
    Picture(ring, "ui/tutorial_ring");
    // Breathes on real time, so it draws the eye even over a paused game.
    ring.AddComponentWith<Animator>([](Animator& a) {
        a.useUnscaledTime = true;
        // The second tween starts at 0.45, just as the first ends, and returns to scale 1, so the
        // 0.9-second loop repeats without a jump. At its peak the ring is 253 wide.
        a.states = {{"Pulse",
                     {{TweenProperty::Scale, {1.0f, 1.0f}, {1.1f, 1.1f}, 0.0f, 0.45f, Ease::InOutQuad},
                      {TweenProperty::Scale, {1.1f, 1.1f}, {1.0f, 1.0f}, 0.45f, 0.45f, Ease::InOutQuad}},
                     true}};
    });
    // Upside down, pointing at the button from above: below it is the screen's edge.
    GameObject& hand = Centered(world, "Hand", highlight, -15, -150, 130, 130);
    hand.GetComponent<RectTransform>()->rotation = 180.0f;
    Picture(hand, "ui/tutorial_hand").raycastTarget = false;

    auto& lesson = root.AddComponentWith<TutorialPerk>([&](TutorialPerk& t) {
        t.TutorialType = type;
        t.Highlight = &highlight;
    });
    // The hint, shuffle and undo lessons all use this one handler, despite its name; TutorialType
    // is what tells them apart. A tap beside the highlight lands on the dimmed root, which has no
    // button here.
    highlight.AddComponent<Button>().AddListener([&lesson] { lesson.Undo_OnClick(); });
    root.SetActive(false);
}

}  // namespace

// Another perk lesson needs its own value in Tutorials and another BuildPerkLesson call before the
// manager is added.
TutorialManager& BuildTutorials(World& world, GameObject& canvas) {
    GameObject& layer = Stretched(world, "Tutorials", canvas);
    BuildHowToPlay(world, layer);
    BuildPerkLesson(world, layer, "HintTutorial", Tutorials::HintTutorial, Strings::Get("tutorial.hint.title").c_str(),
                    Strings::Get("tutorial.hint.text").c_str());
    BuildPerkLesson(world, layer, "ShuffleTutorial", Tutorials::ShuffleTutorial, Strings::Get("tutorial.shuffle.title").c_str(),
                    Strings::Get("tutorial.shuffle.text").c_str());
    BuildPerkLesson(world, layer, "UndoTutorial", Tutorials::UndoTutorial, Strings::Get("tutorial.undo.title").c_str(),
                    Strings::Get("tutorial.undo.text").c_str());
    // Added last, when the windows already stand under the layer. It gets no pointers to them
    // here.
    return layer.AddComponent<TutorialManager>();
}

}  // namespace screens
