#include "ui/UIPanel.hpp"

void UIPanel::Open() {
    gameObject().SetActive(true);
    StartRoutine(Opening());
}

void UIPanel::Close(bool instant) {
    if (instant) {
        gameObject().SetActive(false);
        return;
    }
    StartRoutine(Closing());
}

engine::Routine UIPlaceholderPanel::Opening() { co_return; }

engine::Routine UIPlaceholderPanel::Closing() {
    // One frame on screen, as a real exit routine would take at least that.
    co_await engine::NextFrame{};
    gameObject().SetActive(false);
}
