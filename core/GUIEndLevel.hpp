#pragma once
#include <vector>

#include "engine/Math.hpp"
#include "engine/Routine.hpp"
#include "ui/UIWindow.hpp"

class ScreenNodes;

namespace engine::ui {
class Animator;
class RectTransform;
}  // namespace engine::ui
class GUIProgressBar;
class Level;
class UIButton;
class UIDynamicText;
class UIStar;

// The win window: the stars of the level fill one by one, the coins the
// completion paid for new stars fly in, the chest bar counts, then the way on appears.
class GUIEndLevel : public UIWindow {
public:
    void Bind(ScreenNodes& nodes);
    // Scene settings.
    UIButton* NextLevelBut = nullptr;
    UIButton* RetryButton = nullptr;
    UIButton* HomeButton = nullptr;
    UIButton* ClaimButton = nullptr;
    GUIProgressBar* ProgressBar = nullptr;
    UIDynamicText* LevelComplete = nullptr;
    UIDynamicText* NextLevel = nullptr;
    engine::ui::RectTransform* Window = nullptr;
    // Replayed on every opening when set: the frame's pop.
    engine::ui::Animator* WindowAnimator = nullptr;

    void NextLevel_OnClick();
    void Next();
    void Retry_OnClick();
    void Home_OnClick();
    void Claim_OnClicked();
    void ShowButtons(bool asClaim);
    // The opening's end state at once (stars filled, coins shown, buttons up).
    void Skip();
    // The back key goes home once the way on is shown; before that it waits.
    void Back() override;

    const std::vector<UIStar*>& stars() const { return mStars; }
    // Set once the routine has shown the final buttons (for scripts and tests).
    bool finished() const { return mFinished; }

protected:
    engine::Routine Opening() override;

private:
    void Init();
    void HideAll();
    bool PlayedTheLastLevel() const;
    void ShowCashedStar(const Level& level, int star);
    engine::Vector2 StarPosition(int index) const;

    bool mButtonClicked = false;
    bool mClaimButtonClicked = false;
    bool mFinished = false;
    std::vector<UIStar*> mStars;
    bool mIsInit = false;
    engine::GameObject* mStarParent = nullptr;
    engine::Vector2 mDefalutSize{};
    engine::Vector2 mProgressSize{};
};
