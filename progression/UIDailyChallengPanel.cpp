/*
 * Draws one month of daily levels and lets the player step between months. Opening chooses the
 * month, and every change of month goes through SetStageData, which redraws the whole panel and
 * remembers the month in mMonth. The arrow handlers read mMonth to find the neighbour, so they do
 * nothing until a month has been set. Bind has to come before all of this, as it collects the
 * buttons that are filled.
 */
#include "progression/UIDailyChallengPanel.hpp"

#include <algorithm>
#include <string>

#include "core/GameManager.hpp"
#include "core/UILevelButton.hpp"
#include "engine/Log.hpp"
#include "engine/ui/Components.hpp"
#include "engine/ui/RectTransform.hpp"
#include "persistence/MonthExtention.hpp"
#include "progression/DailyChalengeManager.hpp"
#include "progression/MontlyChallenge.hpp"
#include "ui/ScreenNodes.hpp"
#include "ui/Strings.hpp"
#include "ui/UIButton.hpp"
#include "ui/UIRewardButton.hpp"

using engine::Log;

void UIDailyChallengPanel::Bind(ScreenNodes& nodes) {
    Title = nodes.Get<engine::ui::Text>("Title/Month/Text");
    YearText = nodes.Get<engine::ui::Text>("Title/Year/Text");
    Next = nodes.Get<UIButton>("Title/Next");
    Previous = nodes.Get<UIButton>("Title/Previous");
    Progress = nodes.Get<engine::ui::Text>("Progress/Number");
    SliderFill = nodes.Get<engine::ui::Image>("Progress/Slider/Fill");
    Highlight = nodes.Node("Days/Highlight");
    // Buttons are paired with days by position in this list, so the order of the nodes under Days
    // decides which button shows which day.
    mLevelButtons = nodes.All<UILevelButton>("Days");
    // Both reward arrays hold three entries, so kRewardCount must not grow past 3 unless they grow
    // too.
    for (int i = 0; i < MontlyChallenge::kRewardCount; ++i) {
        const std::string at = "Rewards/Reward" + std::to_string(i);
        mRewardButtons[static_cast<std::size_t>(i)] = nodes.Get<UIRewardButton>(at + "/Button");
        mRewardCaptions[static_cast<std::size_t>(i)] = nodes.Get<engine::ui::Text>(at + "/Caption");
    }
    nodes.OnClick("Title/Next", [this] { Next_OnClick(); });
    nodes.OnClick("Title/Previous", [this] { Previous_OnClick(); });
}

engine::Routine UIDailyChallengPanel::Opening() {
    auto* manager = DailyChalengeManager::Instance();
    MontlyChallenge* month = nullptr;
    if (manager) {
        // Back from a daily level: the month of the day just played, not today's.
        auto* game = GameManager::Instance();
        const Level* current = game ? game->CurrentLevel() : nullptr;
        // dynamic_cast gives null for a null level as well as for one that is not daily; in both
        // cases the current month is used below.
        if (const auto* daily = dynamic_cast<const DailyLevel*>(current)) month = manager->GetMonth(daily->TypeOfMonth);
        if (!month) month = manager->CurrentMonth();
    } else {
        Log::Warning("daily challenge panel opened without a DailyChalengeManager in the world");
    }
    SetStageData(month);
    co_return;
}

engine::Routine UIDailyChallengPanel::Closing() {
    // The wait counts real seconds, so the panel still closes if game time is stopped.
    co_await engine::WaitForSecondsRealtime(0.02);
    gameObject().SetActive(false);
}

// Accepts null and then draws an empty state: progress 0/0, no title, no day buttons and no
// rewards. Every element is written on each call, because the same nodes are reused from month to
// month.
void UIDailyChallengPanel::SetStageData(MontlyChallenge* month) {
    mMonth = month;
    auto* manager = DailyChalengeManager::Instance();
    const DailyLevel* today = manager ? manager->Today : nullptr;
    const std::vector<DailyLevel*> days = month ? month->AvailableLevel() : std::vector<DailyLevel*>{};
    if (!month) Log::Warning("daily challenge panel has no month to show: the challenge holds no levels");

    const int passed = month ? month->CompletedLevels() : 0;
    const int count = static_cast<int>(days.size());
    if (Progress) Progress->text = std::to_string(passed) + "/" + std::to_string(count);
    // The cast keeps the fraction: 12 of 30 days fills 0.4, where integer division would give 0.
    // An empty month gives 0 and avoids dividing by zero.
    if (SliderFill) SliderFill->fillAmount = count > 0 ? static_cast<float>(passed) / static_cast<float>(count) : 0.0f;
    if (Next) Next->Show(month && month->NextAvailable(), false, false);
    if (Previous) Previous->Show(month && month->PreviousAvailable(), false, false);
    if (Title) Title->text = month ? MonthExtention::Name(month->MonthType) : std::string();
    if (YearText) YearText->text = manager ? Strings::Format("daily.year", {std::to_string(manager->Year)}) : std::string();

    engine::GameObject* todayButton = nullptr;
    for (std::size_t j = 0; j < mLevelButtons.size(); ++j) {
        UILevelButton* button = mLevelButtons[j];
        // Months differ in length, so spare buttons are hidden: with 31 buttons and 28 days,
        // indexes 28 to 30 are.
        if (j >= days.size()) {
            button->DontShow();
            continue;
        }
        button->Show(days[j]);
        // Today is recognised by pointer identity, so it matches only in the month whose list
        // holds that very level object. In other months todayButton stays null and the highlight
        // is switched off.
        if (days[j] == today) todayButton = &button->gameObject();
    }
    if (Highlight) {
        Highlight->SetActive(todayButton != nullptr);
        auto* ring = Highlight->GetComponent<engine::ui::RectTransform>();
        auto* at = todayButton ? todayButton->GetComponent<engine::ui::RectTransform>() : nullptr;
        // Copying the anchored position puts the ring on the day only if both are measured from
        // the same anchors.
        if (ring && at) ring->anchoredPosition = at->anchoredPosition;
    }
    const std::array<std::string, 3> captions = {
        Strings::Format("daily.reward_days", {std::to_string(MontlyChallenge::kFirstRewardDays)}),
        Strings::Format("daily.reward_days", {std::to_string(MontlyChallenge::kSecondRewardDays)}),
        Strings::Get("daily.reward_all")};
    // Captions are written even without a month, while the reward buttons are hidden then and
    // given no data.
    for (int i = 0; i < MontlyChallenge::kRewardCount; ++i) {
        const auto at = static_cast<std::size_t>(i);
        if (mRewardCaptions[at]) mRewardCaptions[at]->text = captions[at];
        UIRewardButton* reward = mRewardButtons[at];
        if (!reward) continue;
        reward->gameObject().SetActive(month != nullptr);
        if (month) reward->SetReward(i, month);
    }
}

// Steps from the month on screen, not from today's. The sum is checked as an int before it is cast
// to Month: 0 with a step of -1 gives -1 and is refused. If the manager has no such month, the
// present one stays.
void UIDailyChallengPanel::ShowMonthAfter(int step) {
    auto* manager = DailyChalengeManager::Instance();
    if (!manager || !mMonth) return;
    const int to = static_cast<int>(mMonth->MonthType) + step;
    if (to < 0 || to >= kMonthCount) return;
    if (MontlyChallenge* month = manager->GetMonth(static_cast<Month>(to))) SetStageData(month);
}

void UIDailyChallengPanel::Next_OnClick() {
    // Availability is tested again here and not left to the look of the button, so a tap that
    // still arrives cannot step onto a closed month.
    if (mMonth && mMonth->NextAvailable()) ShowMonthAfter(1);
}

void UIDailyChallengPanel::Previous_OnClick() {
    if (mMonth && mMonth->PreviousAvailable()) ShowMonthAfter(-1);
}
