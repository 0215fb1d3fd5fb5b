#pragma once
#include "engine/Event.hpp"
#include "engine/Object.hpp"

// One tab of a row; the row's owner decides which tab is selected.
class UITabButton : public engine::Behaviour {
public:
    using ButtonClickedDelegate = engine::Event<UITabButton*>;

    engine::GameObject* DeactiveLayout = nullptr;
    bool IsActive = false;
    ButtonClickedDelegate ButtonClicked;

    void SetValue(bool value);
    void OnClick();
};
