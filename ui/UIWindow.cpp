/*
 * Opening a window stores its argument, activates its object and starts the Opening routine;
 * closing starts Closing, which by default deactivates the object. The enable and disable hooks
 * keep one list of shown windows across worlds, and AnyOpenIn searches it for a given world.
 */
#include "ui/UIWindow.hpp"

#include "engine/Time.hpp"
#include "engine/ui/Animator.hpp"
#include "engine/ui/RectTransform.hpp"
#include "presentation/SoundManager.hpp"
#include "ui/GUIManager.hpp"
#include "ui/ScreenNodes.hpp"

namespace {
// The windows on screen, of every world; few at a time.
std::vector<const UIWindow*>& Shown() {
    static std::vector<const UIWindow*> shown;
    return shown;
}

void PlayWindowSound() {
    if (auto* sound = SoundManager::Instance()) sound->PlayWindow();
}
}  // namespace

void UIWindow::Open(std::any argument) {
    // Stored before activation so that code run by enabling reads the new value; opening without
    // an argument clears the previous one.
    mArgument = std::move(argument);
    gameObject().SetActive(true);
    PlayWindowSound();
    StartRoutine(Opening());
}

void UIWindow::Close() {
    StartRoutine(Closing());
    PlayWindowSound();
}

void UIWindow::Back() { Close(); }

engine::Routine UIWindow::Opening() { co_return; }

void UIWindow::OnEnable() { Shown().push_back(this); }

void UIWindow::OnDisable() { std::erase(Shown(), this); }

bool UIWindow::AnyOpenIn(const engine::World& world) {
    for (const UIWindow* window : Shown()) {
        if (&window->world() == &world) return true;
    }
    return false;
}

void UIWindow::OnDestroy() {
    // Erasing an absent pointer does nothing, so this is harmless after OnDisable.
    std::erase(Shown(), this);
    if (auto* gui = GUIManager::Instance()) gui->Forget(*this);
}

void UIPlaceholderWindow::Bind(ScreenNodes& nodes) {
    Frame = nodes.Node("Frame");
    nodes.OnClick("Frame/Close", [this] { Close(); });
}

engine::Routine UIPlaceholderWindow::Opening() {
    // Without a frame or its RectTransform the window simply appears, unanimated.
    auto* rect = Frame ? Frame->GetComponent<engine::ui::RectTransform>() : nullptr;
    if (!rect) co_return;
    float elapsed = 0.0f;
    while (elapsed < kPopTime) {
        // A slight overshoot before it settles.
        const float s = 0.8f + 0.2f * engine::ui::Evaluate(engine::ui::Ease::OutBack, elapsed / kPopTime);
        rect->localScale = {s, s};
        co_await engine::NextFrame{};
        elapsed += engine::Time::UnscaledDeltaTime();
    }
    // The loop ends once elapsed reaches 0.18, so the last eased scale may not be exactly 1.
    rect->localScale = {1, 1};
}

engine::Routine UIWindow::Closing() {
    gameObject().SetActive(false);
    co_return;
}
