#pragma once
#include "engine/Routine.hpp"
#include "ui/UIWindow.hpp"

class ScreenNodes;

namespace engine::ui {
class Animator;
class Image;
class Toggle;
}  // namespace engine::ui

// The level stands still behind it; the audio switches live here too.
class UIPauseWindow : public UIWindow {
public:
    void Bind(ScreenNodes& nodes);
    // Scene settings.
    engine::ui::Toggle* SoundToggle = nullptr;
    engine::ui::Toggle* MusicToggle = nullptr;
    // The pictures showing each switch, swapped between their on and off looks.
    engine::ui::Image* SoundIcon = nullptr;
    engine::ui::Image* MusicIcon = nullptr;
    engine::ui::Animator* WindowAnimator = nullptr;

    void BackToGame_OnClick();
    void Home_OnClick();
    void Retry_OnClick();
    void Sound_OnClick();
    void Music_OnClick();
    void Back() override { BackToGame_OnClick(); }

protected:
    engine::Routine Opening() override;

private:
    void ShowIcons();
};
