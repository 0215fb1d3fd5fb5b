#pragma once
#include "core/Tutorial.hpp"
#include "engine/Object.hpp"

class ScreenNodes;

// How to play. It can be closed only once its skip hint has appeared, so a
// player tapping away at the board does not dismiss it unread.
class TutorialGameplay : public Tutorial {
public:
    void Bind(ScreenNodes& nodes);
    static constexpr float kSkipDelay = 4.0f;

    // Scene setting: the hint that the lesson can now be closed.
    engine::GameObject* SkipText = nullptr;
    bool IsSkipable = false;

    void Active() override;
    // The lesson's close control.
    void Skip_OnClick();
    void Back() override { Skip_OnClick(); }

private:
    engine::Routine Revealing();
};
