/*
 * Fills the quest panel from the current quest sequence and turns taps into claims and videos.
 * Opening fetches the sequence and hooks the panel into the star flights and the ad event, so it
 * has to run before the panel can show anything. From then on Refresh redraws stars, lines and
 * phases, while Update looks after the clock. Between refreshes the star counter moves in steps
 * from mOpeningStars, capped by the sequence's own total.
 */
#include "progression/UIQuestWindow.hpp"

#include <algorithm>
#include <string>

#include "ads/AdManager.hpp"
#include "engine/World.hpp"
#include "engine/ui/Components.hpp"
#include "engine/ui/RectTransform.hpp"
#include "progression/QuestManager.hpp"
#include "services/Analytics.hpp"
#include "ui/ScreenNodes.hpp"
#include "ui/Strings.hpp"
#include "ui/UIAlert.hpp"
#include "ui/UIBigReward.hpp"
#include "ui/UIButton.hpp"
#include "ui/UIItemDropedManager.hpp"
#include "ui/UIManager.hpp"
#include "ui/UITimer.hpp"


namespace {

constexpr std::int64_t kDay = 86400;

// A missing node, or one without a RectTransform, gives the zero point, so a claim can still go
// ahead without a place to start from.
engine::Vector2 CentreOf(const engine::GameObject* node) {
    const auto* rect = node ? node->GetComponent<engine::ui::RectTransform>() : nullptr;
    return rect ? rect->WorldRect().Center() : engine::Vector2{};
}

void SetShown(engine::GameObject* node, bool shown) {
    if (node) node->SetActive(shown);
}

}  // namespace

// ---- a quest line ------------------------------------------------------------

void UIQuestLine::Bind(ScreenNodes& nodes) {
    QuestIcon = nodes.Get<engine::ui::Image>("Icon");
    Description = nodes.Get<engine::ui::Text>("Description");
    CompleteLayot = nodes.Node("Complete");
    HighLightButton = nodes.Node("Highlight");
    ProgressSlider = nodes.Node("Progress");
    ProgressFill = nodes.Get<engine::ui::Image>("Progress/Fill");
    ProgressNumber = nodes.Get<engine::ui::Text>("Progress/Number");
    RewardDisplay = nodes.Node("Reward");
    RewardAmount = nodes.Get<engine::ui::Text>("Reward/Amount");
    nodes.OnClick("", [this] { Claim_OnClick(); });
}

// A null quest hides the line and leaves its old texts alone; the panel uses this for lines it has
// no quest for.
void UIQuestLine::SetData(Quest* quest) {
    mQuest = quest;
    gameObject().SetActive(quest != nullptr);
    if (!quest) return;
    if (QuestIcon) {
        const std::string& icon = quest->Icon();
        QuestIcon->picture = icon;
        QuestIcon->gameObject().SetActive(!icon.empty());
    }
    if (Description) Description->text = QuestExtention::Description(*quest);
    if (RewardAmount) RewardAmount->text = std::to_string(quest->StarReward().Amount);
    Refresh();
}

void UIQuestLine::Refresh() {
    if (!mQuest) return;
    // A goal of 0 would divide by zero, so the bar counts against at least 1 while the text keeps
    // the stored goal. Amount 3 of Goal 5 fills 0.6 and reads "3/5".
    const int goal = std::max(mQuest->Goal, 1);
    if (ProgressFill) ProgressFill->fillAmount = static_cast<float>(mQuest->Amount) / static_cast<float>(goal);
    if (ProgressNumber) ProgressNumber->text = std::to_string(mQuest->Amount) + "/" + std::to_string(mQuest->Goal);
    // The highlight is on between finishing and claiming; once claimed, the complete mark takes
    // the place of the bar.
    SetShown(CompleteLayot, mQuest->Claimed);
    SetShown(HighLightButton, mQuest->Finished() && !mQuest->Claimed);
    SetShown(ProgressSlider, !mQuest->Claimed);
}

void UIQuestLine::Claim_OnClick() {
    if (!mQuest || !mQuest->Finished()) return;
    // The Claimed check keeps a second tap from claiming again.
    if (!mQuest->Claimed) mQuest->Claim(CentreOf(RewardDisplay));
    Refresh();
}

// ---- the panel ---------------------------------------------------------------

void UIQuestWindow::Bind(ScreenNodes& nodes) {
    StarAmountSlider = nodes.Get<engine::ui::Image>("Bar/Slider/Fill");
    StarAmount = nodes.Get<engine::ui::Text>("Bar/Stars/Amount");
    mStarTarget = nodes.Node("Bar/Stars");
    // Phase nodes count from 0, so "Bar/Phase0" becomes Rewards[0] and lines up with index 0 of
    // the sequence's own arrays.
    for (int i = 0; i < 3; ++i) {
        const std::string at = "Bar/Phase" + std::to_string(i);
        Rewards[static_cast<std::size_t>(i)] = {nodes.Get<engine::ui::Image>(at + "/Icon"),
                                                nodes.Get<engine::ui::Text>(at + "/Amount"), nodes.Node(at + "/Reached")};
    }
    VideoButton = nodes.Get<UIButton>("Video");
    VideoReward = nodes.Get<engine::ui::Text>("Video/Reward/Amount");
    mVideoRewardDisplay = nodes.Node("Video/Reward");
    TimeText = nodes.Get<engine::ui::Text>("Time/Label");
    TimeCount = nodes.Get<UITimer>("Time/Count");
    Lines = nodes.All<UIQuestLine>("Quests");
    nodes.OnClick("Video", [this] { Video_OnClick(); });
}

engine::Routine UIQuestWindow::Opening() {
    AdManager::PrepareAdd(AdZoneType::QuestStar);
    auto* quests = QuestManager::Instance();
    mSequence = quests ? quests->CurrentSequence() : nullptr;
    // The subscription stays when the panel closes, so a later opening must not add a second one.
    // For the same reason the handler checks that the panel is on screen before it redraws.
    if (!mAdAvailable.Active()) {
        mAdAvailable = AdManager::OnAdAvailable.Subscribe([this](AdZoneType zone) {
            if (zone == AdZoneType::QuestStar && gameObject().activeInHierarchy()) Refresh();
        });
    }
    // Phases paid before this opening are not shown again: with ClaimedPhase at 1, the Refresh
    // below starts from phase 1. Clearing mTimeShown makes the next ShowTime write the timer
    // afresh.
    mLastPhase = mSequence ? static_cast<int>(mSequence->ClaimedPhase) : 0;
    mTimeShown = false;
    // The stars flying from a claim land on this panel's counter.
    if (auto* drops = UIItemDropedManager::Instance()) {
        // These three callbacks hold this panel; OnDisable clears them together.
        drops->QuestStars.Position = [this] { return CentreOf(mStarTarget); };
        drops->QuestStars.UpdateStars = [this](int n) { UpdateStars(n); };
        drops->QuestStars.Refresh = [this] { Refresh(); };
    }
    if (mSequence && VideoReward) VideoReward->text = std::string("+").append(std::to_string(mSequence->StarOfVideo));
    Refresh();
    Analytics::SetDesignEvent("QuestWindowOpen");
    co_return;
}

engine::Routine UIQuestWindow::Closing() {
    gameObject().SetActive(false);
    co_return;
}

void UIQuestWindow::OnDisable() {
    // Stars claimed elsewhere must not fly to a counter that is not on screen.
    if (auto* drops = UIItemDropedManager::Instance()) drops->QuestStars = {};
}

// Remembers the count it shows in mOpeningStars, the base to which the next UpdateStars adds.
// Without a sequence, or with a maximum of 0, it counts against 1 to avoid dividing by zero. 12 of
// 30 stars fill 0.4; a surplus stops the bar at 1 but still shows in the text.
void UIQuestWindow::ShowStars(int stars) {
    mOpeningStars = stars;
    const int most = mSequence ? std::max(mSequence->MaxStars(), 1) : 1;
    if (StarAmountSlider) StarAmountSlider->fillAmount = std::clamp(static_cast<float>(stars) / static_cast<float>(most), 0.0f, 1.0f);
    if (StarAmount) StarAmount->text = std::to_string(stars) + "/" + std::to_string(most);
}

void UIQuestWindow::UpdateStars(int n) {
    // Flights of one shower land in any order, so the one that refreshes may not come last:
    // the count never runs past what the sequence holds.
    const int total = mSequence ? mSequence->StarAmount() : mOpeningStars + n;
    // With 10 on screen and 12 in the sequence, two flights of one star give 11 and 12, and a
    // third stays at 12. Without a sequence the cap equals the sum and holds nothing back.
    ShowStars(std::min(mOpeningStars + n, total));
}

void UIQuestWindow::Refresh() {
    if (!mSequence) {
        for (UIQuestLine* line : Lines) line->SetData(nullptr);
        return;
    }
    ShowStars(mSequence->StarAmount());
    // Has to come before ClaimedPhase is read, so that a phase paid by this call is shown in the
    // same pass.
    mSequence->CheckToClaimRewards();
    // The phases paid since the panel last looked, each shown once.
    const int claimed = static_cast<int>(mSequence->ClaimedPhase);
    if (auto* big = UIBigReward::Instance()) {
        // From mLastPhase 0 to ClaimedPhase 2, the rewards at index 0 and 1 are shown.
        for (int phase = mLastPhase; phase < claimed; ++phase) {
            big->ShowReward(mSequence->mRewards[static_cast<std::size_t>(phase)], nullptr);
        }
    }
    // Moves on even when there was no overlay, so those phases are not brought up later.
    mLastPhase = claimed;
    // With no stars left to win the button goes away; with stars left but no usable video it
    // stays, under its lock.
    if (VideoButton) VideoButton->gameObject().SetActive(mSequence->HasStarsToWin());
    if (VideoButton && VideoButton->LockOverlayLayout) VideoButton->LockOverlayLayout->SetActive(!VideoUsable());
    for (std::size_t i = 0; i < Lines.size(); ++i) {
        Lines[i]->SetData(i < mSequence->Quests.size() ? mSequence->Quests[i] : nullptr);
    }
    // Both arrays of the sequence are read at the widget's index, so they need an entry for each
    // of the three widgets. With two phases claimed, widgets 0 and 1 are marked as reached.
    for (std::size_t i = 0; i < Rewards.size(); ++i) {
        const PhaseWidget& w = Rewards[i];
        const Reward& threshold = mSequence->mPhaseStarAmount[i];
        if (w.Amount) w.Amount->text = std::to_string(threshold.Amount);
        if (w.Icon) w.Icon->picture = mSequence->mRewards[i].Icon(false);
        SetShown(w.Reached, static_cast<int>(i) < claimed);
    }
}

void UIQuestWindow::Update() { ShowTime(); }

// Called from each Update, but it writes the label and the timer just on the first pass after an
// opening and when the sequence changes between running and expired.
void UIQuestWindow::ShowTime() {
    if (!mSequence || !TimeText || !TimeCount) return;
    const std::int64_t now = world().wallClock().LocalEpochSeconds();
    const double left = mSequence->RemainingTime(now);
    const bool expired = left < 0;
    if (mTimeShown && expired == mExpiredShown) return;
    mTimeShown = true;
    mExpiredShown = expired;
    TimeText->text = Strings::Get(expired ? "quest.next_in" : "quest.time_left");
    // Once it has expired, the next list comes with the first start after midnight.
    const double until = expired ? static_cast<double>(kDay - ((now % kDay) + kDay) % kDay) : left;
    // At 22:00 local time now % kDay is 79200, which leaves 7200 seconds; exactly at midnight it
    // is the full 86400. Adding kDay before the second remainder keeps a negative clock value in
    // range.
    TimeCount->Show(true, static_cast<float>(until));
}

bool UIQuestWindow::VideoUsable() const {
    if (!mSequence || !AdManager::AdVideoAvailable(AdZoneType::QuestStar)) return false;
    return !mSequence->IsFinished(world().wallClock().LocalEpochSeconds());
}

// Static, and it finds the panel through Instance, so a video's callbacks can call it when the
// panel is gone; then no video is asked for.
void UIQuestWindow::AskForTheNextVideo() {
    // A network holds one video at a time: the one just played is gone, so the
    // next is asked for while the panel stays open and stars are still to win.
    auto* window = UIQuestWindow::Instance();
    if (window && window->gameObject().activeInHierarchy() && window->mSequence &&
        window->mSequence->HasStarsToWin()) {
        AdManager::PrepareAdd(AdZoneType::QuestStar);
    }
}

void UIQuestWindow::Video_OnClick() {
    // Asked again at the tap because the lock shows the state of the last Refresh. A usable video
    // also means mSequence is set, which the line after this check relies on.
    if (!VideoUsable()) {
        UIAlertManager::Show(Strings::Get("alert.ad_not_ready"));
        return;
    }
    // Copied before the video starts, so the callback need not reach for the sequence afterwards.
    const int stars = mSequence->StarOfVideo;
    // The window is looked up again when the video ends: the scene may have changed under it.
    AdManager::ShowAdd(
        AdZoneType::QuestStar,
        [stars] {
            auto* window = UIQuestWindow::Instance();
            const engine::Vector2 from = window ? CentreOf(window->mVideoRewardDisplay) : engine::Vector2{};
            // The stars are claimed with or without a panel. The claim comes first, so the check
            // for stars still to win is made after it.
            Reward(RewardType::QuestStar, stars).Claim(from, true);
            AskForTheNextVideo();
        },
        [] {
            AskForTheNextVideo();
            if (auto* ui = UIManager::Instance()) {
                ui->CreateDialogBox(DialogType::Dialog, Strings::Get("dialog.quest_video_not_watched"), nullptr, nullptr);
            }
        });
}
