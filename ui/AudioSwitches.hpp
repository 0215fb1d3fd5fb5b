#pragma once
#include <string>

class ScreenNodes;

namespace engine::ui {
class Image;
class Toggle;
}  // namespace engine::ui

// The sound and music switches the pause and settings windows both carry: shown
// from Setting as the window opens (read, not set: no handler runs), and a tap
// stores the choice and mutes or restores its channel at once.
class AudioSwitches {
public:
    engine::ui::Toggle* SoundToggle = nullptr;
    engine::ui::Toggle* MusicToggle = nullptr;
    // The pictures on each switch, swapped between their on and off looks.
    engine::ui::Image* SoundIcon = nullptr;
    engine::ui::Image* MusicIcon = nullptr;

    // frame + "/Sound" and "/Music", each with an "Icon"; connects their taps.
    void Bind(ScreenNodes& nodes, const std::string& frame);
    void Show();
    void Sound_OnClick();
    void Music_OnClick();

private:
    void ShowIcons();
};
