#pragma once
#include <string>

#include "engine/Object.hpp"

class ScreenNodes;

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui
class Reward;
class ScreenNodes;

// The small icon and amount of one reward, shared by many windows.
class UIRewardContent : public engine::Behaviour {
public:
    engine::ui::Text* AmounText = nullptr;
    engine::ui::Image* Icon = nullptr;
    engine::GameObject* ClamedLayout = nullptr;  // optional claimed look

    // "Amount" and "Icon" below it; "Claimed" when it has one.
    void Bind(ScreenNodes& nodes);

    // specialText, when not empty, stands in for the amount.
    void ShowAndSetData(bool show, const Reward* reward, const std::string& specialText, bool isClamed);
};
