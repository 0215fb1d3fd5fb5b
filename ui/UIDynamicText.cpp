/*
 * Writes a new text to a label and, on request, swells the node and lets it settle. Change looks
 * the label up on first use and keeps it; Bolding does the scaling over several frames.
 */
#include "ui/UIDynamicText.hpp"

#include "engine/Time.hpp"
#include "engine/ui/Components.hpp"

using engine::ui::RectTransform;

void UIDynamicText::Change(const std::string& text, bool withBolding) {
    if (!mText) mText = gameObject().GetComponent<engine::ui::Text>();
    if (mText) mText->text = text;
    if (withBolding) StartRoutine(Bolding());
}

engine::Routine UIDynamicText::Bolding() {
    auto* rect = gameObject().GetComponent<RectTransform>();
    if (!rect) co_return;
    const float freeze = BoldingTime / 5.0f;
    const float growTime = BoldingTime * 0.5f;
    // The default 0.5 s splits into 0.25 s growing towards 1.2, 0.1 s held and 0.15 s shrinking.
    // The hold runs on real time, the other two on game time.
    const float shrinkTime = BoldingTime - growTime - freeze;
    float elapsed = 0.0f;
    while (elapsed < growTime) {
        const float s = 1.0f + Scale * elapsed / growTime;
        rect->localScale = {s, s};
        elapsed += engine::Time::DeltaTime();
        co_await engine::NextFrame{};
    }
    co_await engine::WaitForSecondsRealtime(freeze);
    elapsed = 0.0f;
    while (elapsed < shrinkTime) {
        const float s = 1.0f + Scale * (shrinkTime - elapsed) / shrinkTime;
        rect->localScale = {s, s};
        elapsed += engine::Time::DeltaTime();
        co_await engine::NextFrame{};
    }
    // The loop stops short of exactly 1, so the normal size is set here.
    rect->localScale = {1, 1};
}
