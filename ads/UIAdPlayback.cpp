/*
 * Plays one ad at a time over the game, driven by the functions in an AdPlaybackView, and shows
 * banner strips independently of it. Play stores the view and starts Watching, which refreshes the
 * overlay each frame until the view reports its end; the close control can end it sooner through
 * Close_OnClick. Both ways finish in Hide, which drops the view. Bind must come first, as Play
 * refuses to run without the Video node.
 */
#include "ads/UIAdPlayback.hpp"

#include <cmath>

#include "engine/Log.hpp"
#include "engine/ui/UiTree.hpp"
#include "ui/ScreenNodes.hpp"
#include "ui/Strings.hpp"

using engine::Log;

void UIAdPlayback::Bind(ScreenNodes& nodes) {
    Video = nodes.Node("Video");
    Network = nodes.Get<engine::ui::Text>("Video/Network");
    Kind = nodes.Get<engine::ui::Text>("Video/Screen/Kind");
    Countdown = nodes.Get<engine::ui::Text>("Video/Countdown");
    Progress = nodes.Get<engine::ui::Image>("Video/Bar/Fill");
    Earned = nodes.Node("Video/Earned");
    Close = nodes.Node("Video/Close");
    TopBanner = nodes.Node("TopBanner");
    BottomBanner = nodes.Node("BottomBanner");
    TopBannerName = nodes.Get<engine::ui::Text>("TopBanner/Name");
    BottomBannerName = nodes.Get<engine::ui::Text>("BottomBanner/Name");
    nodes.OnClick("Video/Close", [this] { Close_OnClick(); });
}

bool UIAdPlayback::Playing() const { return Video && Video->activeSelf(); }

// The view's remaining, closable, ended and close are later called unchecked, so a view lacking
// one is refused here, though its close is still run if present. An empty rewardEarned is allowed
// and counts as not earned.
void UIAdPlayback::Play(AdPlaybackView view) {
    if (!Video || !view.remaining || !view.closable || !view.ended || !view.close) {
        Log::Error("ad playback not shown: the overlay or the playback is incomplete");
        if (view.close) view.close();
        return;
    }
    // A network never plays two at once; a second one ends the first.
    if (Playing() && mView.close && !mView.ended()) mView.close();
    mView = std::move(view);
    mLength = mView.remaining();
    if (Network) Network->text = mView.network;
    if (Kind) Kind->text = Strings::Get(mView.rewarded ? "ad.rewarded" : "ad.interstitial");
    gameObject().SetAsLastSibling();
    Video->SetActive(true);
    Refresh();
    StopRoutine(mWatching);
    mWatching = StartRoutine(Watching());
}

engine::Routine UIAdPlayback::Watching() {
    while (Playing() && !mView.ended()) {
        Refresh();
        co_await engine::NextFrame{};
    }
    // Ended by the network (a viewer who gave up): the routine is finishing itself.
    mWatching = 0;
    Hide();
}

void UIAdPlayback::Refresh() {
    const double left = mView.remaining();
    const bool closable = mView.closable();
    // The time is rounded up, so 4.2 seconds left reads 5; once the ad may be closed the text is
    // blank.
    if (Countdown) {
        Countdown->text = closable ? std::string()
                                   : Strings::Format("ad.countdown", {std::to_string(static_cast<int>(std::ceil(left)))});
    }
    // mLength is the time left when Play began. With 30 s then and 12 s now the bar stands at 0.6;
    // a zero length shows it full instead of dividing by zero.
    if (Progress) Progress->fillAmount = mLength > 0.0 ? static_cast<float>(1.0 - left / mLength) : 1.0f;
    if (Earned) Earned->SetActive(mView.rewarded && mView.rewardEarned && mView.rewardEarned());
    if (Close) Close->SetActive(closable);
}

void UIAdPlayback::Close_OnClick() {
    if (!Playing() || !mView.closable()) return;
    mView.close();
    Finish();
}

void UIAdPlayback::Finish() {
    StopRoutine(mWatching);
    mWatching = 0;
    Hide();
}

void UIAdPlayback::Hide() {
    // With Video off, Playing() is false, which keeps Watching from calling the emptied view's
    // ended.
    if (Video) Video->SetActive(false);
    mView = {};
}

void UIAdPlayback::ShowBanner(const std::string& network, bool top) {
    engine::GameObject* strip = top ? TopBanner : BottomBanner;
    engine::ui::Text* name = top ? TopBannerName : BottomBannerName;
    if (!strip) return;
    (top ? mTopNetwork : mBottomNetwork) = network;
    if (name) name->text = Strings::Format("ad.banner", {network});
    strip->SetActive(true);
}

void UIAdPlayback::HideBanner(const std::string& network) {
    // A strip goes only while it still carries this network's name, so a late hide from a network
    // that ShowBanner has replaced leaves the newer banner up.
    if (mTopNetwork == network && TopBanner) {
        TopBanner->SetActive(false);
        mTopNetwork.clear();
    }
    if (mBottomNetwork == network && BottomBanner) {
        BottomBanner->SetActive(false);
        mBottomNetwork.clear();
    }
}
