#pragma once
#include "core/PerksType.hpp"
#include "engine/Event.hpp"
#include "engine/Routine.hpp"
#include "ui/UIButton.hpp"

class ScreenNodes;

class Perk;
namespace engine::ui {
class Animator;
class Image;
class Text;
}  // namespace engine::ui

// A perk's button on the in-level panel: its icon, and the price, the charges,
// the lock or a running video offer.
class GUIPerkButton : public UIButton {
public:
    void Bind(ScreenNodes& nodes);
    static constexpr float kVideoOfferTime = 20.0f;

    // Scene settings.
    PerksType Type = PerksType::Hint;
    engine::ui::Image* Icon = nullptr;
    engine::GameObject* CostLayout = nullptr;
    engine::GameObject* ChargeLayout = nullptr;
    engine::GameObject* VideoLayout = nullptr;
    engine::GameObject* LockLayout = nullptr;
    engine::ui::Text* CostText = nullptr;
    engine::ui::Text* ChargeText = nullptr;
    engine::ui::Image* VideoProgress = nullptr;

    Perk* perk() const { return mPerk; }
    bool VideoAvailable() const { return mVideoAvailable; }
    bool RequestForAds() const { return mRequestForAds; }

    void Initialze();
    void Refresh();
    void On_Click();
    void BoldIt();
    void CheckPrepareAds();
    // The ad manager's availability event.
    void OnAdAvailable(const char* zone);

protected:
    void OnDisable() override;

private:
    engine::Routine VideoOffering();

    Perk* mPerk = nullptr;
    engine::ui::Animator* mAnimator = nullptr;
    bool mVideoAvailable = false;
    bool mRequestForAds = false;
    engine::Subscription mActived, mDeActived, mCharged;
};
