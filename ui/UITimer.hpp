#pragma once
#include "engine/Object.hpp"

namespace engine::ui {
class Text;
}

// A count-down on screen. It keeps counting below zero; whoever showed it hides it.
class UITimer : public engine::Behaviour {
public:
    void Show(bool show, float time);
    float timeLeft() const { return mTime; }

protected:
    void Update() override;

private:
    void TakeText();
    engine::ui::Text* mText = nullptr;
    float mTime = 0.0f;
};
