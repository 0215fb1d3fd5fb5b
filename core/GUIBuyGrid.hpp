#pragma once
#include "engine/Routine.hpp"
#include "ui/UIWindow.hpp"

class ScreenNodes;

namespace engine::ui {
class Text;
}

// The window that sells the extra deck slot for coins or a rewarded video.
class GUIBuyGrid : public UIPlaceholderWindow {
public:
    void Bind(ScreenNodes& nodes);
    engine::ui::Text* CoinCost = nullptr;

    void BuyOnClick();
    void WatchVideo_OnClick();

protected:
    engine::Routine Opening() override;
};
