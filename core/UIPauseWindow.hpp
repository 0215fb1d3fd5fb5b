#pragma once
#include "engine/Routine.hpp"
#include "ui/AudioSwitches.hpp"
#include "ui/UIWindow.hpp"

class ScreenNodes;

namespace engine::ui {
class Animator;
}  // namespace engine::ui

// The level stands still behind it; the audio switches live here too.
class UIPauseWindow : public UIWindow {
public:
    void Bind(ScreenNodes& nodes);
    // Scene settings.
    AudioSwitches Audio;  // SoundToggle, MusicToggle and their handlers
    engine::ui::Animator* WindowAnimator = nullptr;

    void BackToGame_OnClick();
    void Home_OnClick();
    void Retry_OnClick();
    void Back() override { BackToGame_OnClick(); }

protected:
    engine::Routine Opening() override;
};
