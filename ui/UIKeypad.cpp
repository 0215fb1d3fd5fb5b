/*
 * Builds an on-screen keypad and keeps its short text. Key taps, Backspace and "Clear" all end in
 * SetValue, the one place that changes the text and the field.
 */
#include "ui/UIKeypad.hpp"

#include "engine/ui/Components.hpp"
#include "ui/ScreenNodes.hpp"

// The limit cuts first and OnChanged runs after it, so a filter's result is kept even if longer. A
// negative Limit counts as zero.
void UIKeypad::SetValue(const std::string& value) {
    std::string kept = value.substr(0, static_cast<std::size_t>(std::max(0, Limit)));
    if (OnChanged) kept = OnChanged(kept);
    mValue = kept;
    if (mField) mField->text = Display ? Display(mValue) : mValue;
}

void UIKeypad::Type(char c) {
    if (static_cast<int>(mValue.size()) >= Limit) return;
    SetValue(mValue + c);
}

void UIKeypad::Backspace() {
    if (!mValue.empty()) SetValue(mValue.substr(0, mValue.size() - 1));
}

void UIKeypad::Bind(ScreenNodes& nodes) {
    nodes.Setting("Keys", Keys);
    nodes.Setting("Limit", Limit);
    mField = nodes.Get<engine::ui::Text>("Field/Text");
    nodes.OnClick("Back", [this] { Backspace(); });
    if (nodes.FindNode("Clear")) nodes.OnClick("Clear", [this] { SetValue({}); });
    engine::GameObject* keys = nodes.Node("Keys");
    auto makeKey = nodes.Prefab("parts/KeypadKey");
    // Without the container or the key prefab, only "Back" and "Clear" work.
    if (!keys || !makeKey) return;
    for (char c : Keys) {
        engine::GameObject* key = makeKey(*keys);
        if (!key) continue;
        key->SetName(std::string("Key") + c);
        if (auto* label = key->Find("Text") ? key->Find("Text")->GetComponent<engine::ui::Text>() : nullptr) {
            label->text = std::string(1, c);
        }
        if (auto* button = key->GetComponent<engine::ui::Button>()) button->AddListener([this, c] { Type(c); });
    }
}
