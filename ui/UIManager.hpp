#pragma once
#include <functional>
#include <string>

#include "engine/Event.hpp"
#include "engine/Object.hpp"
#include "engine/Routine.hpp"
#include "engine/Singleton.hpp"
#include "ui/UIDialogBox.hpp"

class ScreenNodes;

namespace engine::ui {
class Animator;
class CanvasGroup;
class Slider;
class Text;
}  // namespace engine::ui

// Lives from the start-up screen to the end of the run: the start-up loading
// routine, the dialog boxes every screen asks through, the update window.
class UIManager : public engine::Behaviour, public engine::Singleton<UIManager> {
public:
    // The start-up screen, the dialogs and the update window, by path.
    void Bind(ScreenNodes& nodes);
    static constexpr float kBarBeforeStart = 0.6f;

    // Scene settings.
    engine::ui::Slider* loadingSlider = nullptr;
    engine::ui::Text* VersionText = nullptr;
    UIDialogBoxManager* DialogManager = nullptr;
    engine::GameObject* Login = nullptr;
    engine::GameObject* Logo = nullptr;
    engine::ui::Animator* CloudAnimator = nullptr;
    // The application's version string, shown as "Ver " + it.
    std::string Version;

    bool IsStarted = false;
    bool loadingDone() const { return mLoadingDone; }

    UIDialogBox* CreateDialogBox(DialogType type, const std::string& faDialog, std::function<void()> okClickAction,
                                 std::function<void()> noAction);
    void OpenUpdateWindow();

protected:
    void Awake() override;
    void Start() override;

private:
    engine::Routine LoadingScreen();
    void SetBar(float value);
    float Bar() const;

    engine::ui::CanvasGroup* mSliderGroup = nullptr;
    UIWindow* mUpdateWindow = nullptr;
    engine::Subscription mGameStarted;
    bool mLoadingDone = false;
};
