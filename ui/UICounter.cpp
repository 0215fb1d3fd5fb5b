/*
 * Shows an integer in a text and walks it up to a new target in steps 0.02 s of real time apart.
 * Change either writes the number at once or hands it to Count, which stores the target and step
 * that the Counting routine reads on each pass. A new target can therefore redirect a run already
 * going. Bolding and Coloring run beside it as short effects.
 */
#include "ui/UICounter.hpp"

#include <algorithm>

#include "engine/ui/Components.hpp"
#include "ui/ScreenNodes.hpp"

using engine::ui::RectTransform;

void UICounter::TakeText() {
    if (!mText) mText = gameObject().GetComponent<engine::ui::Text>();
}

void UICounter::SetNumber(int number) {
    mCurrentNumber = number;
    if (mText) mText->text = TypeText + std::to_string(number);
}

void UICounter::Change(int amount, bool counting) {
    TakeText();
    if (!counting) {
        SetNumber(amount);
        return;
    }
    Count(amount);
}

void UICounter::Count(int amount) {
    mLastNumber = amount;
    // The routine's first step runs here, with the step left from before.
    if (!mCounting) StartRoutine(Counting());
    const int sign = mLastNumber >= mCurrentNumber ? 1 : -1;
    // From 0 to 100 with an old step of 1, the first pass has already shown 1, so the step becomes
    // 99 / 5 = 19: 20, 39, 58, 77, 96, 100. The floor of 1 keeps gaps under 5 moving.
    mAmountPerCount = std::max(1, (mLastNumber - mCurrentNumber) / 5) * sign;
}

engine::Routine UICounter::Counting() {
    if (ColorAnimation) StartRoutine(Coloring(mCurrentNumber < mLastNumber ? kUpColor : kDownColor));
    mCounting = true;
    while (mCurrentNumber < mLastNumber) {
        // Never past the target: a coin count that reads 115 on its way to 100 looks like a bug.
        SetNumber(std::min(mCurrentNumber + std::max(1, mAmountPerCount), mLastNumber));
        if (BoldingAnimation) StartRoutine(Bolding(1.5f));
        co_await engine::WaitForSecondsRealtime(0.02);
    }
    SetNumber(mLastNumber);
    if (BoldingAnimation) StartRoutine(Bolding(3.0f));
    mCounting = false;
    if (auto* rect = gameObject().GetComponent<RectTransform>()) rect->localScale = {1, 1};
}

engine::Routine UICounter::Bolding(float size) {
    auto* rect = gameObject().GetComponent<RectTransform>();
    if (!rect) co_return;
    rect->localScale = {size, size};
    co_await engine::WaitForSecondsRealtime(0.05);
    rect->localScale = {1, 1};
}

engine::Routine UICounter::Coloring(engine::Color color) {
    if (!mText) co_return;
    mText->style.color = color;
    co_await engine::WaitForSecondsRealtime(0.1);
    mText->style.color = engine::Color{};
}

// Left true, the flag would make Count believe a routine still runs, and no later count would
// start.
void UICounter::OnDisable() {
    // The behaviour's routines stop with it; the number stays where it was.
    mCounting = false;
}

void UICounter::Bind(ScreenNodes& nodes) {
    nodes.Setting("TypeText", TypeText);
    nodes.Setting("BoldingAnimation", BoldingAnimation);
    nodes.Setting("ColorAnimation", ColorAnimation);
}
