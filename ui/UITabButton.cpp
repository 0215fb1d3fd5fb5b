#include "ui/UITabButton.hpp"

void UITabButton::SetValue(bool value) {
    IsActive = value;
    if (DeactiveLayout) DeactiveLayout->SetActive(!value);
}

void UITabButton::OnClick() {
    // Tapping the open tab again changes nothing.
    if (IsActive) return;
    ButtonClicked.Invoke(this);
}
