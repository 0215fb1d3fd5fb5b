#include "ui/UIWindow.hpp"

#include "presentation/SoundManager.hpp"

namespace {
void PlayWindowSound() {
    if (auto* sound = SoundManager::Instance()) sound->PlayWindow();
}
}  // namespace

void UIWindow::Open() {
    gameObject().SetActive(true);
    PlayWindowSound();
    StartRoutine(Opening());
}

void UIWindow::Close() {
    StartRoutine(Closing());
    PlayWindowSound();
}

engine::Routine UIWindow::Opening() { co_return; }

engine::Routine UIWindow::Closing() {
    gameObject().SetActive(false);
    co_return;
}
