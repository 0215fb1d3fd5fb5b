#pragma once
#include <string>

#include "engine/Routine.hpp"
#include "ui/UIWindow.hpp"

class ScreenNodes;
class UIKeypad;
namespace engine::ui {
class Animator;
class Text;
}

// Moving progress to another device: one side shows this device's transfer
// code, the other takes a code typed on the keys, says what it holds and asks
// before it replaces anything. The progress it replaced can be put back once.
class UITransferWindow : public UIWindow {
public:
    static constexpr const char* kId = "TransferWindow";

    engine::GameObject* ShowSide = nullptr;
    engine::GameObject* TypeSide = nullptr;
    engine::ui::Text* CodeText = nullptr;
    engine::ui::Text* SummaryText = nullptr;
    UIKeypad* Keypad = nullptr;
    engine::GameObject* UndoButton = nullptr;

    bool ShowsCode() const { return ShowSide && ShowSide->activeSelf(); }
    void ShowCode();
    void TypeCode();
    void TakeOver_OnClick();
    void Undo_OnClick();

    void Bind(ScreenNodes& nodes);

protected:
    engine::Routine Opening() override;

private:
    // The managers read the taken-over keys, and the play scene is built again over them.
    void Reload();
    // The code grows with the progress it carries: its letters shrink until it fits its box.
    void FitCode();

    engine::ui::Animator* mAnimator = nullptr;
    float mCodeSize = 0.0f;  // as described: the largest the code is drawn
};
