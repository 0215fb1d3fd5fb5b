#pragma once
#include <functional>
#include <string>
#include <vector>

#include "ui/UIWindow.hpp"

class ScreenNodes;

namespace engine::ui {
class Text;
}

enum class DialogType { Dialog = 0, Question = 1 };

// A modal box: one "OK" button for a message, or "yes" and "no" for a question.
class UIDialogBox : public UIWindow {
public:
    void Bind(ScreenNodes& nodes);
    engine::ui::Text* DialogText = nullptr;
    engine::GameObject* OkButton = nullptr;
    engine::GameObject* NoButton = nullptr;

    void Show(DialogType type, const std::string& faDialog, std::function<void()> okClickAction,
              std::function<void()> noAction);
    void Ok_OnClick();
    void No_OnClick();
    // The back key answers no to a question and acknowledges a message.
    void Back() override;

    std::unique_ptr<engine::Component> Clone() const override;

private:
    // A copy finds its own parts by the template's paths.
    void FindParts();
    std::function<void()> mOkAction;
    std::function<void()> mNoAction;
};

class UIDialogBoxManager : public engine::Behaviour {
public:
    void Bind(ScreenNodes& nodes);
    UIDialogBox* Template = nullptr;

    UIDialogBox* Show(DialogType type, const std::string& faDialog, std::function<void()> okClickAction,
                      std::function<void()> noAction);
    const std::vector<UIDialogBox*>& boxes() const { return mDialogBoxes; }

private:
    UIDialogBox* NextDialog();
    std::vector<UIDialogBox*> mDialogBoxes;
};
