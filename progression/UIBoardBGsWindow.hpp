#pragma once
#include <vector>

#include "core/StateOfGame.hpp"
#include "engine/Event.hpp"
#include "engine/Routine.hpp"
#include "progression/Custom.hpp"
#include "ui/UIWindow.hpp"

class ScreenNodes;
class UICustomButton;
class UITabButton;
namespace engine::ui {
class Animator;
class Text;
}

// The customisation window: one tab per kind (boards, tile faces), a grid of
// three columns of cards. Touching an owned card wears it at once; a card the
// player's level allows can be bought for coins, which wears it too.
class UIBoardBGsWindow : public UIWindow {
public:
    static constexpr int kColumns = 3;
    // Seconds of real time between one card coming in and the next.
    static constexpr float kRevealStep = 0.03f;

    engine::GameObject* ContentParent = nullptr;
    engine::GameObject* BuyButton = nullptr;
    engine::ui::Text* BuyPrice = nullptr;
    engine::ui::Text* Information = nullptr;
    std::vector<UITabButton*> Tabs;  // tab i shows kind i

    Custom::CustomeType CurrentType() const { return mCurrentCustomeType; }
    Custom* Selected() const { return mSelectedCustom; }
    const std::vector<UICustomButton*>& Items() const { return mItems; }

    void SelectTab(Custom::CustomeType type);
    void SelectCustom(UICustomButton& button);
    void Buy_OnClick();

    void Bind(ScreenNodes& nodes);

protected:
    engine::Routine Opening() override;
    engine::Routine Closing() override;

private:
    void RefreshSelection();

    std::function<engine::GameObject*(engine::GameObject&)> mMakeCard;
    std::vector<UICustomButton*> mItems;
    Custom::CustomeType mCurrentCustomeType = Custom::CustomeType::BoardBackground;
    Custom* mSelectedCustom = nullptr;
    // The level's state when the window paused it, to give back on closing.
    StateOfGame mStateFound = StateOfGame::NoState;
    bool mPausedTheLevel = false;
    engine::ui::Animator* mAnimator = nullptr;
    std::vector<engine::Subscription> mTabClicks;
    engine::Subscription mEquiped;
};
