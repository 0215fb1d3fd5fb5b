#pragma once
#include "engine/Routine.hpp"
#include "ui/UIWindow.hpp"

class ScreenNodes;

namespace engine::ui {
class Animator;
}  // namespace engine::ui

// The credits: who made the game and the free fonts, libraries and art it is
// made with, with their licences. Its content is all in its description.
class UICastWindow : public UIWindow {
public:
    void Bind(ScreenNodes& nodes);

protected:
    engine::Routine Opening() override;

private:
    engine::ui::Animator* mAnimator = nullptr;
};
