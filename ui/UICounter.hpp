#pragma once
#include <string>

#include "engine/Object.hpp"
#include "engine/Routine.hpp"
#include "engine/TextStyle.hpp"

class ScreenNodes;

namespace engine::ui {
class Text;
}

// A number on screen that counts up towards a new value in a few visible
// steps; downward changes jump, tinted red, so a payment reads at a glance.
class UICounter : public engine::Behaviour {
public:
    void Bind(ScreenNodes& nodes);
    std::string TypeText;
    bool BoldingAnimation = false;
    bool ColorAnimation = true;

    void Change(int amount, bool counting);

    int currentNumber() const { return mCurrentNumber; }
    int targetNumber() const { return mLastNumber; }
    bool counting() const { return mCounting; }

    static constexpr engine::Color kUpColor{0, 255, 0, 255};
    static constexpr engine::Color kDownColor{255, 0, 0, 255};

protected:
    void OnDisable() override;

private:
    void TakeText();
    void SetNumber(int number);
    void Count(int amount);
    engine::Routine Counting();
    engine::Routine Bolding(float size);
    engine::Routine Coloring(engine::Color color);

    engine::ui::Text* mText = nullptr;
    int mCurrentNumber = 0;
    int mLastNumber = 0;
    bool mCounting = false;
    int mAmountPerCount = 1;
};
