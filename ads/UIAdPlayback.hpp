#pragma once
#include <functional>
#include <string>

#include "engine/Object.hpp"
#include "engine/Routine.hpp"
#include "engine/Singleton.hpp"

class ScreenNodes;

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

// One full-screen ad as the overlay sees it: the network that plays it and how
// far it is, asked again every frame (the network keeps the clock).
struct AdPlaybackView {
    std::string network;
    bool rewarded = false;
    std::function<double()> remaining;
    std::function<bool()> rewardEarned;
    std::function<bool()> closable;
    std::function<bool()> ended;
    // The player's close; before the reward it pays nothing.
    std::function<void()> close;
};

// Where the desktop's ad networks play: a full-screen video over the game with
// the network's name, a countdown and a close control that appears when the
// reward is earned (an interstitial's when it may be closed), and the strips of
// the standard banners. Nothing here runs while no ad plays.
class UIAdPlayback : public engine::Behaviour, public engine::Singleton<UIAdPlayback> {
public:
    void Bind(ScreenNodes& nodes);

    void Play(AdPlaybackView view);
    bool Playing() const;
    void ShowBanner(const std::string& network, bool top);
    void HideBanner(const std::string& network);
    void Close_OnClick();

    engine::GameObject* Video = nullptr;
    engine::ui::Text* Network = nullptr;
    engine::ui::Text* Countdown = nullptr;
    engine::ui::Text* Kind = nullptr;
    engine::ui::Image* Progress = nullptr;
    engine::GameObject* Earned = nullptr;
    engine::GameObject* Close = nullptr;
    engine::GameObject* TopBanner = nullptr;
    engine::GameObject* BottomBanner = nullptr;
    engine::ui::Text* TopBannerName = nullptr;
    engine::ui::Text* BottomBannerName = nullptr;

private:
    engine::Routine Watching();
    void Refresh();
    void Finish();
    void Hide();

    AdPlaybackView mView;
    double mLength = 0.0;
    engine::RoutineId mWatching = 0;
    std::string mTopNetwork, mBottomNetwork;
};
