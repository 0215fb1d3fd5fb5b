#pragma once
#include <functional>
#include <string>

#include "engine/Object.hpp"
#include "engine/Routine.hpp"

class ScreenNodes;

namespace engine::ui {
class Image;
}
class UIDynamicText;
class ProgressGift;

// The chest bar of the end-of-level window: where the finished level stands
// in its chest's stretch, a one-step fill after the stars, and the chest that
// opens right there when the level was the stretch's last.
class GUIProgressBar : public engine::Behaviour {
public:
    // ShowButtons is left to the window it sits in.
    void Bind(ScreenNodes& nodes);
    // Scene settings.
    engine::ui::Image* Fill = nullptr;
    UIDynamicText* ProgressText = nullptr;
    engine::GameObject* OpenChest = nullptr;
    engine::GameObject* LockChest = nullptr;
    engine::GameObject* ChestGlow = nullptr;
    float mProgressTime = 1.0f;
    // The end window's final buttons: true offers only the claim button.
    std::function<void(bool asClaim)> ShowButtons;

    bool IsGiftAvalable() const;
    ProgressGift* Gift() const { return mGift; }

    void Show();
    void Count();
    // The count's end state at once: the bar filled, its text, the buttons asked for.
    void Finish();
    void CLaim();

private:
    engine::Routine Counting();
    engine::Routine Claiming();
    void AskForButtons(bool asClaim);
    std::string CountedText() const;
    void Counted();
    void SetLockRotation(float degrees);

    float mMax = 0.0f;
    float mLast = 0.0f;
    bool mHasProgressReward = false;
    bool mIsInit = false;
    int mCurrentLevel = 0;
    ProgressGift* mGift = nullptr;
};
