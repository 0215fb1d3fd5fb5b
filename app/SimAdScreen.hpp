#pragma once
#include <memory>
#include <string>

#include "platform/sim/SimAdNetwork.hpp"

// The simulated networks draw on the game's ad overlay (UIAdPlayback) when the
// scene has one; without it a video plays unseen and closes itself once it may.
class SimAdScreen final : public sim::ISimAdScreen {
public:
    void ShowPlayback(std::shared_ptr<sim::SimPlayback> playback) override;
    void ShowBanner(const std::string& network, bool top) override;
    void HideBanner(const std::string& network) override;

    // Videos played with no overlay to show them (the bot's runs, the tests without screens).
    int unseen() const { return mUnseen; }

private:
    void CloseWhenClosable(std::shared_ptr<sim::SimPlayback> playback);
    // Once a second while a video is on the overlay; should the overlay go, the video closes itself.
    void WatchOverlay(std::shared_ptr<sim::SimPlayback> playback);
    int mUnseen = 0;
};
