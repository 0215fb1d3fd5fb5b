/*
 * Plays the "Open" animation on the window's frame when it opens, and lets either of two buttons,
 * close or back, shut it.
 */
#include "ui/UICastWindow.hpp"

#include "engine/ui/Animator.hpp"
#include "ui/Choreography.hpp"
#include "ui/ScreenNodes.hpp"

engine::Routine UICastWindow::Opening() {
    if (mAnimator) mAnimator->Play("Open");
    co_return;
}

void UICastWindow::Bind(ScreenNodes& nodes) {
    mAnimator = nodes.Animate("Frame", choreography::WindowPop());
    nodes.OnClick("Frame/Close", [this] { Close(); });
    nodes.OnClick("Frame/Back", [this] { Close(); });
}
