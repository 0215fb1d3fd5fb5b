#pragma once
#include <deque>
#include <functional>

#include "engine/Event.hpp"
#include "engine/Object.hpp"
#include "engine/Routine.hpp"
#include "progression/Reward.hpp"

class IAP;
class ScreenNodes;

namespace engine::ui {
class CanvasGroup;
class Image;
class Text;
}  // namespace engine::ui

// The full-screen banner of a gained reward: one at a time, in the order
// they were queued, each held a moment or until the player taps.
class UIBigReward : public engine::Behaviour, public engine::Singleton<UIBigReward> {
public:
    void Bind(ScreenNodes& nodes);
    static constexpr float kHoldTime = 1.5f;

    struct RewardShowing {
        ::Reward Reward;
        std::function<void()> ActionCallBack;  // run once its reward has faded out; may be empty
    };

    // Scene settings.
    engine::ui::Text* CoinText = nullptr;
    engine::ui::Image* RewardIcone = nullptr;
    engine::GameObject* CoinLayout = nullptr;
    engine::ui::Text* OtherText = nullptr;
    engine::GameObject* Parrent = nullptr;
    engine::ui::Image* AmountFrame = nullptr;

    void ShowReward(const Reward& reward, std::function<void()> callBackAction);
    void Reward_OnClick();

    bool InProgress() const { return mInProgress; }
    std::size_t QueuedCount() const { return mQueue.size(); }

protected:
    void Start() override;
    void OnDisable() override;

private:
    engine::ui::CanvasGroup* Group();
    void TakeTouches(bool take);
    void CheckForNext();
    void SetRewardInfo(const Reward& reward);
    engine::Routine ShowNext();
    void OnIAPClaimed(const IAP& iap);

    engine::ui::CanvasGroup* mCanvasGroup = nullptr;
    std::deque<RewardShowing> mQueue;
    bool mInProgress = false;
    bool mIsSkipped = false;
    engine::Subscription mAchivmentClaimed;
    engine::Subscription mWheelRotated;
    engine::Subscription mIAPClaimed;
};
