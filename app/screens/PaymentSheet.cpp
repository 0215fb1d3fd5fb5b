/*
 * Builds a callback that shows a market's payment window over the game and reports whether the
 * player chose to pay. A call first destroys the window left by the previous request, then fills a
 * new canvas with the request's texts and two buttons, and returns at once; the answer comes
 * later, from a tap. Both buttons share one decision, so a window answers at most once. An
 * answered window is only switched off and stays in the world until the next request.
 */
#include "app/screens/PaymentSheet.hpp"

#include <memory>

#include "engine/World.hpp"
#include "engine/ui/Components.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiTree.hpp"
#include "ui/ScreenLoader.hpp"
#include "ui/Strings.hpp"

using engine::Color;
using engine::GameObject;
using engine::World;
using namespace engine::ui;

namespace screens {

namespace {

constexpr Color kWhite{255, 255, 255, 255};
constexpr Color kInk{92, 52, 24, 255};

// The market's own sheet is drawn by the market, not described with the game's screens.
GameObject& Centered(World& world, const char* name, GameObject& parent, float x, float y, float w, float h) {
    GameObject& node = CreateNode(world, name, &parent);
    auto* rt = node.GetComponent<RectTransform>();
    rt->anchoredPosition = {x, y};
    rt->sizeDelta = {w, h};
    return node;
}

// Centered, Picture and Label have the names and parameters of the ScreenKit builders, so
// including ScreenKit.hpp here would make these calls ambiguous.
Image& Picture(GameObject& node, const char* picture, Color tint = kWhite) {
    return node.AddComponentWith<Image>([&](Image& image) {
        image.picture = picture;
        image.color = tint;
        image.border = KitBorder(picture);
        if (!image.border.Empty()) image.type = ImageType::Sliced;
    });
}

Text& Label(World& world, GameObject& parent, const std::string& text, float size, Color color) {
    GameObject& node = CreateNode(world, "Text", &parent);
    node.GetComponent<RectTransform>()->Stretch();
    return node.AddComponentWith<Text>([&](Text& t) {
        t.text = text;
        t.style.fontSize = size;
        t.style.color = color;
    });
}

// One row of the sheet, with y measured from the sheet's centre and negative going up: y = -300
// with h = 90 covers -345 to -255, 35 below the top edge at -380.
Text& SheetText(World& world, GameObject& parent, const char* name, float y, float h, const std::string& text,
                float size, Color color, bool bold) {
    GameObject& node = Centered(world, name, parent, 0, y, 860, h);
    return node.AddComponentWith<Text>([&](Text& t) {
        t.text = text;
        t.style.fontSize = size;
        t.style.color = color;
        t.style.bold = bold;
    });
}

}  // namespace

// The returned callback keeps a reference to world, so the world must outlive it.
sim::SheetPresenter PaymentSheetPresenter(World& world) {
    return [&world](const sim::SheetRequest& request, std::function<void(bool paid)> answer) {
        // The last sheet was only hidden: its button was still running its tap.
        if (GameObject* last = FindPath(world, kPaymentSheet)) world.Destroy(*last);
        GameObject& canvas = CreateCanvas(world, kPaymentSheet, 200);
        world.DontDestroyOnLoad(canvas);
        // The dimmer takes every tap: the game waits while the market has the screen.
        Picture(canvas, "", Color{0, 0, 0, 170});
        GameObject& sheet = CreateNode(world, "Sheet", &canvas);
        auto* rt = sheet.GetComponent<RectTransform>();
        // Along the bottom edge, as a market's sheet slides up.
        rt->anchorMin = {0.0f, 1.0f};
        rt->anchorMax = {1.0f, 1.0f};
        rt->pivot = {0.5f, 1.0f};
        rt->anchoredPosition = {0.0f, 0.0f};
        // The anchors already span the canvas width, so 0 adds nothing to it; 760 is the full
        // height, as both anchors share one y.
        rt->sizeDelta = {0.0f, 760.0f};
        Picture(sheet, "ui/panel_window");
        const std::string market = request.market == "myket" ? Strings::Get("payment.market_myket")
                                                             : Strings::Get("payment.market_bazaar");
        SheetText(world, sheet, "Market", -300, 90, market, 52, kInk, true);
        SheetText(world, sheet, "Product", -170, 110, request.title, 60, kInk, false);
        SheetText(world, sheet, "Price", -50, 100, request.priceText, 64, Color{40, 120, 40, 255}, true);
        // On the heap because the two listeners hold separate copies of choose, and both copies
        // must see the same flag.
        auto decided = std::make_shared<bool>(false);
        auto choose = [&canvas, answer, decided](bool paid) {
            if (*decided) return;
            *decided = true;
            canvas.SetActive(false);
            answer(paid);
        };
        GameObject& pay = Centered(world, "Pay", sheet, 210, 140, 380, 150);
        Picture(pay, "ui/button_green");
        Label(world, pay, Strings::Get("payment.pay"), 56, kWhite);
        pay.AddComponent<Button>().AddListener([choose] { choose(true); });
        GameObject& cancel = Centered(world, "Cancel", sheet, -210, 140, 380, 150);
        Picture(cancel, "ui/button_red");
        Label(world, cancel, Strings::Get("payment.cancel"), 56, kWhite);
        cancel.AddComponent<Button>().AddListener([choose] { choose(false); });
    };
}

}  // namespace screens
