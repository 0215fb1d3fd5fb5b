#include "app/SimAdScreen.hpp"

#include "ads/UIAdPlayback.hpp"
#include "engine/Time.hpp"
#include "engine/World.hpp"

void SimAdScreen::ShowPlayback(std::shared_ptr<sim::SimPlayback> playback) {
    if (!playback) return;
    auto* overlay = UIAdPlayback::Instance();
    if (!overlay) {
        ++mUnseen;
        CloseWhenClosable(playback);
        return;
    }
    // The overlay asks again every frame; it holds the playback only while it plays.
    AdPlaybackView view;
    view.network = playback->network;
    view.rewarded = playback->rewarded;
    view.remaining = [playback] { return playback->Remaining(engine::Time::Current().unscaledTime()); };
    view.rewardEarned = [playback] { return playback->rewardEarned; };
    view.closable = [playback] { return playback->closable; };
    view.ended = [playback] { return playback->ended; };
    view.close = [playback] {
        if (!playback->ended && playback->close) playback->close();
    };
    overlay->Play(std::move(view));
    WatchOverlay(playback);
}

void SimAdScreen::WatchOverlay(std::shared_ptr<sim::SimPlayback> playback) {
    if (!playback || playback->ended) return;
    auto* overlay = UIAdPlayback::Instance();
    // The overlay went with its scene: nobody is left to tap the close control.
    if (!overlay || !overlay->Playing()) {
        CloseWhenClosable(playback);
        return;
    }
    engine::World::Current().mainThread().PostAfter(1.0, [this, playback] { WatchOverlay(playback); });
}

void SimAdScreen::CloseWhenClosable(std::shared_ptr<sim::SimPlayback> playback) {
    if (!playback || playback->ended) return;
    if (playback->closable) {
        playback->close();
        return;
    }
    const double wait = playback->Remaining(engine::Time::Current().unscaledTime()) + 0.05;
    // Held here until it ends: nobody else may be left holding it.
    engine::World::Current().mainThread().PostAfter(wait, [this, playback] { CloseWhenClosable(playback); });
}

void SimAdScreen::ShowBanner(const std::string& network, bool top) {
    if (auto* overlay = UIAdPlayback::Instance()) overlay->ShowBanner(network, top);
}

void SimAdScreen::HideBanner(const std::string& network) {
    if (auto* overlay = UIAdPlayback::Instance()) overlay->HideBanner(network);
}
