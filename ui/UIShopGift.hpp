#pragma once
#include <optional>

#include "engine/Object.hpp"
#include "engine/Routine.hpp"
#include "progression/Reward.hpp"

class ScreenNodes;

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

// The shop's free gift, every six hours: claimable with a highlight when one
// waits, a count-down to the next one otherwise.
class UIShopGift : public engine::Behaviour {
public:
    void Bind(ScreenNodes& nodes);
    void Initialize();
    void Refresh();
    void OnClich();
    void Claim();
    float RemainingTime() const { return mRemainingTime; }

protected:
    void Update() override;

private:
    engine::Routine Claiming(Reward gift);

    engine::GameObject* ClaimButtonHighlight = nullptr;
    engine::GameObject* ClaimButton = nullptr;
    engine::GameObject* Timer = nullptr;
    engine::ui::Text* mTimerText = nullptr;
    engine::ui::Text* mRewardText = nullptr;
    engine::ui::Image* mBox = nullptr;
    std::optional<Reward> mReward;
    bool isInit = false;
    bool mClaiming = false;
    float mRemainingTime = 0.0f;
};
