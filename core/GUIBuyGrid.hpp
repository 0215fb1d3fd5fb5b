#pragma once
#include "engine/Routine.hpp"
#include "ui/UIWindow.hpp"

namespace engine::ui {
class Text;
}

// The window that sells the extra deck slot for coins or a rewarded video.
class GUIBuyGrid : public UIPlaceholderWindow {
public:
    static constexpr const char* kNoCoinQuestion = "سکه شما کافی نیست،آیا مایل هستید از فروشگاه ما دیدن کنید؟";
    static constexpr const char* kNoVideo = "ویدیو موجود نیست";
    static constexpr const char* kVideoNotWatched = "شما تبلیغ را کامل تماشا نکرده پس جایزه ای دریافت نمی کنید";

    engine::ui::Text* CoinCost = nullptr;

    void BuyOnClick();
    void WatchVideo_OnClick();

protected:
    engine::Routine Opening() override;
};
