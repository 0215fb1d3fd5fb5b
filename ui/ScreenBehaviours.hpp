#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/Object.hpp"

class ScreenNodes;

// The behaviours a screen description may put on a node, by class name.
// Attaching one adds it to the node and lets it bind its scene settings
// (T::Bind(ScreenNodes&), when it has one) before it wakes.
using AttachScreenBehaviour = engine::Behaviour& (*)(engine::GameObject& node, ScreenNodes& nodes);

// Null for a name no description may use.
AttachScreenBehaviour FindScreenBehaviour(std::string_view type);
std::vector<std::string> ScreenBehaviourNames();
