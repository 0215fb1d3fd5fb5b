#pragma once
#include <functional>
#include <string>

#include "engine/Object.hpp"

class ScreenNodes;
namespace engine::ui {
class Text;
}

// Keys on the screen for a short entry (a level number, a transfer code): the
// game has no system keyboard to call up, and taps reach it the way every
// other button does. One key per character of Keys, built from parts/KeypadKey
// into "Keys"; "Back" removes the last character, "Clear" everything. What the
// keys typed shows in "Field/Text", after OnChanged had its say.
class UIKeypad : public engine::Behaviour {
public:
    // Settings.
    std::string Keys = "1234567890";
    int Limit = 4;  // the most characters kept
    // Called with the typed text on every change; returns what the field keeps
    // (a filter may clamp or drop characters).
    std::function<std::string(const std::string& typed)> OnChanged;
    // How the field shows the kept text (a code in groups); as it is when empty.
    std::function<std::string(const std::string& kept)> Display;

    const std::string& Value() const { return mValue; }
    void SetValue(const std::string& value);
    void Type(char c);
    void Backspace();

    void Bind(ScreenNodes& nodes);

private:
    engine::ui::Text* mField = nullptr;
    std::string mValue;
};
