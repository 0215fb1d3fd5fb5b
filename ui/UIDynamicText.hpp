#pragma once
#include <string>

#include "engine/Object.hpp"
#include "engine/Routine.hpp"

namespace engine::ui {
class Text;
}

// A text that swells briefly when it changes, so the eye catches the new value.
class UIDynamicText : public engine::Behaviour {
public:
    float BoldingTime = 0.5f;
    float Scale = 0.2f;

    void Change(const std::string& text, bool withBolding);

private:
    engine::Routine Bolding();
    engine::ui::Text* mText = nullptr;
};
