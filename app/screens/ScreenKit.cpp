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

Image& Picture(GameObject& node, const char* picture, Color tint) {
    return node.AddComponentWith<Image>([&](Image& image) {
        image.picture = picture;
        image.color = tint;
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

GameObject& Stretched(World& world, const char* name, GameObject& parent) {
    GameObject& node = CreateNode(world, name, &parent);
    node.GetComponent<RectTransform>()->Stretch();
    return node;
}

}  // namespace screens
