#pragma once
#include "engine/Routine.hpp"
#include "ui/UIWindow.hpp"

class ScreenNodes;

namespace engine::ui {
class Animator;
}

// The deck is full: replay the level, go home, or win back three slots by video.
class UILossWindow : public UIWindow {
public:
    void Bind(ScreenNodes& nodes);
    // Scene setting: replayed on every opening when set.
    engine::ui::Animator* WindowAnimator = nullptr;

    void Replay_Onclick();
    void OtherChance_OnClick();
    void Ok_OnClick();
    // What a watched video pays for: the three newest deck tiles go back to the board.
    void LastChance();
    // The back key gives the level up, as the home button does.
    void Back() override { Ok_OnClick(); }

protected:
    engine::Routine Opening() override;
};
