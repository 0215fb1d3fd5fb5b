#pragma once
#include <string>
#include <string_view>

#include "engine/Object.hpp"
#include "engine/World.hpp"
#include "engine/ui/Components.hpp"
#include "engine/ui/UiTree.hpp"
#include "ui/Strings.hpp"

// Small builders shared by every screen made in code from the UI kit
// (pictures named as in docs/ASSETS.md).
namespace screens {

inline constexpr engine::Color kWhite{255, 255, 255, 255};
inline constexpr engine::Color kInk{92, 52, 24, 255};

// A node centred on (x, y) of its parent's centre, so animations that scale
// or slide it turn around its middle.
engine::GameObject& Centered(engine::World& world, const char* name, engine::GameObject& parent, float x, float y,
                             float w, float h);

// The 9-slice borders of a UI kit picture (docs/ASSETS.md); empty for the pictures drawn whole.
engine::ui::SliceBorder KitBorder(std::string_view picture);

// Kit pictures with borders are drawn sliced, so frames and buttons keep crisp
// corners at any size; set the image back to Simple to stretch one whole.
engine::ui::Image& Picture(engine::GameObject& node, const char* picture, engine::Color tint = kWhite);

// A text filling its parent, in a child node named "Text".
engine::ui::Text& Label(engine::World& world, engine::GameObject& parent, const std::string& text, float size,
                        engine::Color color);

engine::GameObject& Stretched(engine::World& world, const char* name, engine::GameObject& parent);

}  // namespace screens
