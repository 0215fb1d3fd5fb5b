/*
 * Offers a reward for watching an ad and carries it through to the result. Opening takes the
 * reward from its argument, pauses a running level and fills the frame; Closing undoes that pause.
 * Watch_OnClick gives AdManager two callbacks and closes straight away, so Watched or NotWatched
 * can run with the window already closed.
 */
#include "ui/UIVideoWindow.hpp"

#include "ads/AdManager.hpp"
#include "core/GamePlayManager.hpp"
#include "engine/Log.hpp"
#include "engine/ui/Animator.hpp"
#include "engine/ui/Components.hpp"
#include "ui/Choreography.hpp"
#include "ui/GUIManager.hpp"
#include "ui/ScreenNodes.hpp"
#include "ui/Strings.hpp"
#include "ui/UIBigReward.hpp"
#include "ui/UIManager.hpp"
#include "ui/UIRewardContent.hpp"

using engine::Log;

void UIVideoWindow::Bind(ScreenNodes& nodes) {
    WindowAnimator = nodes.Animate("Frame", choreography::WindowPop());
    BigIcon = nodes.Get<engine::ui::Image>("Frame/BigIcon");
    Title = nodes.Get<engine::ui::Text>("Frame/RewardTitle");
    mRewardContent = nodes.Get<UIRewardContent>("Frame/Reward");
    nodes.OnClick("Frame/Watch", [this] { Watch_OnClick(); });
    nodes.OnClick("Frame/Close", [this] { Close(); });
}

engine::Routine UIVideoWindow::Opening() {
    const auto* reward = Argument<Reward>();
    // Leaves before any pause is taken, and the cleared mReward turns Watch_OnClick into a no-op.
    if (!reward) {
        Log::Warning("video window opened without a reward; closed");
        mReward.reset();
        Close();
        co_return;
    }
    auto* gui = GUIManager::Instance();
    auto* play = GamePlayManager::Instance();
    // A second opening over itself keeps the state it found the first time.
    if (!mFoundState && gui && play && gui->CurrentPanel() == Panels::Game) {
        // The state is recorded whatever it is, but only Game is turned into Pause. A level found
        // in Pause is stored as Pause, and Closing then leaves it alone.
        mFoundState = play->GameState();
        if (play->GameState() == StateOfGame::Game) play->ChangeGameState(StateOfGame::Pause);
    }
    mReward = *reward;
    if (BigIcon) BigIcon->picture = mReward->Icon(true);
    if (Title) Title->text = Strings::Format("video.reward_free", {mReward->Name()});
    if (mRewardContent) mRewardContent->ShowAndSetData(true, &*mReward, "", false);
    if (WindowAnimator) WindowAnimator->Play("Open");
}

engine::Routine UIVideoWindow::Closing() {
    // Only the pause this window made is undone: a level it found lost, or
    // paused under another window, stays as it was.
    if (mFoundState) {
        auto* play = GamePlayManager::Instance();
        // Found Game and now Pause goes back to Game; found Game but changed to another state
        // meanwhile stays as it is.
        if (play && play->GameState() == StateOfGame::Pause && *mFoundState != StateOfGame::Pause) {
            play->ChangeGameState(*mFoundState);
        }
        // Emptied so that the next opening records a fresh state.
        mFoundState.reset();
    }
    gameObject().SetActive(false);
    co_return;
}

void UIVideoWindow::Watch_OnClick() {
    if (!mReward) return;
    // A copy for the callback, since a later Opening can replace mReward before the ad ends.
    const Reward reward = *mReward;
    const AdZoneType zone = reward.TypeOfGift == RewardType::Coin ? AdZoneType::FreeCoin : AdZoneType::FreePerk;
    AdManager::ShowAdd(
        zone, [this, reward] { Watched(reward); }, [this] { NotWatched(); });
    // The level resumes under the video.
    Close();
}

void UIVideoWindow::Watched(const Reward& reward) {
    // Claimed before the overlay is looked up, so a missing overlay costs only the showing.
    reward.Claim({0.0f, 0.0f}, false);
    if (auto* big = UIBigReward::Instance()) {
        big->ShowReward(reward, nullptr);
    } else {
        Log::Debug("video reward not shown: no big reward overlay in the world");
    }
}

void UIVideoWindow::NotWatched() {
    // Watch_OnClick closes the window itself; this covers a callback that comes before that, or
    // after a new opening.
    if (IsOpen()) Close();
    if (auto* ui = UIManager::Instance()) {
        ui->CreateDialogBox(DialogType::Dialog, Strings::Get("dialog.video_not_watched"), nullptr, nullptr);
    }
}
