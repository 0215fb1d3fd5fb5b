/*
 * Holds the small builders that the code-made screens are put together from: nodes placed by
 * centre or stretched over a parent, pictures, and texts. They return the new node or component,
 * so callers can go on adjusting it. Picture looks its name up in KitBorder, which decides whether
 * the image is drawn in nine slices.
 */
#include "app/screens/ScreenKit.hpp"

using engine::Color;
using engine::GameObject;
using engine::World;
using namespace engine::ui;

namespace screens {

GameObject& Centered(World& world, const char* name, GameObject& parent, float x, float y, float w, float h) {
    GameObject& node = CreateNode(world, name, &parent);
    auto* rt = node.GetComponent<RectTransform>();
    rt->anchoredPosition = {x, y};
    rt->sizeDelta = {w, h};
    return node;
}

SliceBorder KitBorder(std::string_view picture) {
    struct Entry {
        std::string_view name;
        SliceBorder border;
    };
    // Left, top, right, bottom in picture pixels, as the generator draws them.
    static constexpr Entry kBorders[] = {
        {"ui/panel_window", {64, 64, 64, 66}},  {"ui/panel_header", {48, 44, 48, 64}},
        {"ui/panel_inner", {32, 32, 32, 32}},   {"ui/button_green", {48, 44, 48, 56}},
        {"ui/button_blue", {48, 44, 48, 56}},   {"ui/button_orange", {48, 44, 48, 56}},
        {"ui/button_red", {48, 44, 48, 56}},    {"ui/button_grey", {48, 44, 48, 56}},
        {"ui/deck_bar", {64, 60, 64, 64}},      {"ui/progress_frame", {32, 0, 32, 0}},
    };
    // The name must match exactly. A bordered picture missing from this table gets an empty border
    // and is stretched whole, corners included.
    for (const Entry& e : kBorders) {
        if (e.name == picture) return e.border;
    }
    return {};
}

// picture must not be null, since it is turned into a string_view for the lookup. Without a
// border, the image type stays at its default.
Image& Picture(GameObject& node, const char* picture, Color tint) {
    return node.AddComponentWith<Image>([&](Image& image) {
        image.picture = picture;
        image.color = tint;
        image.border = KitBorder(picture);
        if (!image.border.Empty()) image.type = ImageType::Sliced;
    });
}

// The text gets its own child node, which leaves the parent free to carry a picture, as buttons
// do.
Text& Label(World& world, GameObject& parent, const std::string& text, float size, Color color) {
    GameObject& node = CreateNode(world, "Text", &parent);
    node.GetComponent<RectTransform>()->Stretch();
    return node.AddComponentWith<Text>([&](Text& t) {
        t.text = text;
        t.style.fontSize = size;
        t.style.color = color;
    });
}

GameObject& Stretched(World& world, const char* name, GameObject& parent) {
    GameObject& node = CreateNode(world, name, &parent);
    node.GetComponent<RectTransform>()->Stretch();
    return node;
}

}  // namespace screens
