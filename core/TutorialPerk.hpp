#pragma once
#include "core/PerksType.hpp"
#include "core/Tutorial.hpp"
#include "engine/Object.hpp"

class ScreenNodes;

class GUIPerkButton;
namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

// A perk lesson: one free charge of the perk, and a highlight over its button
// on the in-level panel that presses the button and ends the lesson.
class TutorialPerk : public Tutorial {
public:
    void Bind(ScreenNodes& nodes);
    // Scene setting: the frame laid over the perk button; it is the lesson's control.
    engine::GameObject* Highlight = nullptr;
    // The button's likeness drawn above the dimming: its icon and its charge badge.
    engine::ui::Image* SpotIcon = nullptr;
    engine::GameObject* SpotCharge = nullptr;
    engine::ui::Text* SpotCount = nullptr;
    // Found when the lesson is shown.
    GUIPerkButton* PerkButton = nullptr;

    // Shuffle for the Shuffle lesson, Hint for the Hint lesson, Undo otherwise.
    PerksType LessonPerk() const;
    void Active() override;
    // The highlight's control, for all three perk lessons.
    void Undo_OnClick();

protected:
    // The button may still be sliding in: the highlight follows it.
    void Update() override;

private:
    void PlaceHighlight();
    void ShowLikeness();
};
