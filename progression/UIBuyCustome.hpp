#pragma once
#include "ui/UIWindow.hpp"

class Custom;
class ScreenNodes;
namespace engine::ui {
class Animator;
class Image;
class Text;
}

// Asks before a customisation item is bought: its picture and price, and buy
// (which pays, owns and wears it at once) or close. Opened on an item the
// player's level does not reach yet, it says from which level and only goes back.
class UIBuyCustome : public UIWindow {
public:
    engine::GameObject* BuyButton = nullptr;
    engine::GameObject* BackButton = nullptr;
    engine::ui::Text* DescriptionText = nullptr;
    engine::ui::Text* CoinAmount = nullptr;
    engine::ui::Image* Preview = nullptr;

    Custom* Data() const { return mData; }
    void Buy_Onclick();

    void Bind(ScreenNodes& nodes);

protected:
    engine::Routine Opening() override;

private:
    Custom* mData = nullptr;
    engine::ui::Animator* mAnimator = nullptr;
};
