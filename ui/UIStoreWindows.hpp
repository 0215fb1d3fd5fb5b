/*
 * Declares two store windows of the same shape: Bind caches node pointers, Opening fills them from
 * the store, and a held claim subscription closes them. Node and product pointers are borrowed,
 * and the methods test them for null before use. Only the offer window overrides Closing and
 * Update, because it also pauses the level and counts down.
 */
#pragma once
#include <vector>

#include "engine/Event.hpp"
#include "ui/UIShopWindow.hpp"
#include "ui/UIWindow.hpp"

class IAP;
class ScreenNodes;
class SpeciallOfferIAP;

namespace engine::ui {
class Animator;
class Image;
class RectTransform;
class Text;
}  // namespace engine::ui

// The running special offer with its count-down (content/screens/SpecialOfferWindow.json).
class UISpecialOfferWindow : public UIWindow {
public:
    void Bind(ScreenNodes& nodes);
    void OnClick();
    float FrameHeight() const;

protected:
    engine::Routine Opening() override;
    engine::Routine Closing() override;
    void Update() override;

private:
    engine::ui::RectTransform* WindowTransform = nullptr;
    engine::ui::Image* Icon = nullptr;
    engine::ui::Text* CostText = nullptr;
    engine::ui::Text* Title = nullptr;
    engine::ui::Text* OfferText = nullptr;
    engine::ui::Text* TimeText = nullptr;
    engine::ui::Text* RealCost = nullptr;
    // The pieces for coins, undo, hint, shuffle and wheel tickets, in that order.
    std::vector<engine::GameObject*> mRewardContent;
    // Null when the last Opening found no offer to show.
    SpeciallOfferIAP* mSpecial = nullptr;
    // Fixed at opening while melapsedTime grows: 90 here with 30 elapsed shows 60.
    float mRemaingTime = 0.0f;
    float melapsedTime = 0.0f;
    // Frame heights for up to three visible reward pieces, and for four or five.
    float mSmallHeight = 1164.0f;
    float mBigHeight = 1238.0f;
    engine::ui::Animator* mWindowAnimator = nullptr;
    LevelPauseWhileOpen mLevelPause;
    engine::Subscription mClaimed;
};

// A yes/no offer of the no-ads product (content/screens/NoAdsWindow.json).
class UINoAdsWindow : public UIWindow {
public:
    void Bind(ScreenNodes& nodes);
    void Yes_OnClick();
    void No_OnClick();

protected:
    engine::Routine Opening() override;

private:
    IAP* mNoAdsIAP = nullptr;
    engine::ui::Text* mPrice = nullptr;
    engine::ui::Animator* mWindowAnimator = nullptr;
    engine::Subscription mClaimed;
};
