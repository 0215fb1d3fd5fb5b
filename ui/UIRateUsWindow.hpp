#pragma once
#include "engine/Routine.hpp"
#include "ui/UIWindow.hpp"

class ScreenNodes;

namespace engine::ui {
class Animator;
class Text;
}  // namespace engine::ui

// Asks for a rating: one sentence for a player who never rated, another after an
// update. Opened with a bool, whether it is the first time.
class UIRateUsWindow : public UIWindow {
public:
    void Bind(ScreenNodes& nodes);
    // Scene settings.
    engine::ui::Text* FirstTimeText = nullptr;
    engine::ui::Text* VersionText = nullptr;
    engine::ui::Text* RateText = nullptr;

    void OpenWindow(bool isFirsTime);
    void Rate_OnClick();

protected:
    engine::Routine Opening() override;

private:
    engine::ui::Animator* mAnimator = nullptr;
};
