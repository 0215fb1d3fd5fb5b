#pragma once
#include <functional>
#include <optional>
#include <vector>

#include "core/StateOfGame.hpp"
#include "engine/Event.hpp"
#include "ui/UIWindow.hpp"

class IAP;
class ScreenNodes;
class UIShopGift;
class UIShopItem;

namespace engine::ui {
class Animator;
class ScrollRect;
}  // namespace engine::ui

// A store window over a running level pauses it while it is open and gives
// back exactly the state it found: a level already paused (the pause window,
// a question) or ended stays as it was when the window closes.
class LevelPauseWhileOpen {
public:
    void Take();
    void GiveBack();

private:
    std::optional<StateOfGame> mFound;
};

// The shop (content/screens/ShopWindow.json): the list is built once, at the
// first opening, from the four item templates its description names, and
// afterwards only loses entries (no-ads once bought, the offer once over).
class UIShopWindow : public UIWindow {
public:
    void Bind(ScreenNodes& nodes);
    const std::vector<UIShopItem*>& Items() const { return mItems; }
    UIShopGift* Gift() const { return mShopGift; }
    void Video_OnClick();

protected:
    engine::Routine Opening() override;
    engine::Routine Closing() override;

private:
    using Make = std::function<engine::GameObject*(engine::GameObject& parent)>;
    void Init();
    void SetSize();
    void Remove(UIShopItem* item);
    void OnClaimed(IAP& iap);

    Make mCoinItem;
    Make mBundleItem;
    Make mNoAdsItem;
    Make mSpecialItem;
    engine::GameObject* ContentParent = nullptr;
    engine::ui::ScrollRect* mList = nullptr;
    engine::GameObject* mVideoButton = nullptr;
    engine::ui::Animator* mWindowAnimator = nullptr;
    std::vector<UIShopItem*> mItems;
    bool mIsInit = false;
    bool mIsShowVideo = false;
    UIShopGift* mShopGift = nullptr;
    LevelPauseWhileOpen mLevelPause;
    std::vector<engine::Subscription> mSubscriptions;
};
