/*
 * Runs a wheel whose result is drawn before it turns: the animation only leads to a segment
 * already chosen by DailyWheelManager. Ticket_OnClick and a watched video both reach StartSpin,
 * which obtains the index and starts Spin. Each spin that begins must end in one FinishSpin call,
 * made by Spin, by StartSpin when the panel is off screen, or by OnDisable when it is hidden in
 * mid-turn. mSpinning says whether that call is still due, and Refresh redraws counts and locks
 * from the managers.
 */
#include "progression/UIDailyWheelWindow.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "ads/AdManager.hpp"
#include "ads/AdManagerExtentions.hpp"
#include "engine/Log.hpp"
#include "engine/Time.hpp"
#include "engine/ui/Animator.hpp"
#include "engine/ui/Components.hpp"
#include "engine/ui/RectTransform.hpp"
#include "progression/DailyWheelManager.hpp"
#include "ui/GUIManager.hpp"
#include "ui/ScreenNodes.hpp"
#include "ui/Strings.hpp"
#include "ui/UIAlert.hpp"
#include "ui/UIBigReward.hpp"
#include "ui/UIButton.hpp"
#include "ui/UIManager.hpp"

using engine::Log;

namespace {

void SetShown(engine::GameObject* node, bool shown) {
    if (node) node->SetActive(shown);
}

// Locking only toggles the overlay node; the click handlers make their own checks.
void SetLocked(UIButton* button, bool locked) {
    if (button && button->LockOverlayLayout) button->LockOverlayLayout->SetActive(locked);
}

}  // namespace

// ---- a segment ---------------------------------------------------------------

void UIFurtuneWheelPart::Bind(ScreenNodes& nodes) {
    Slice = nodes.Get<engine::ui::Image>("Slice");
    Icon = nodes.Get<engine::ui::Image>("Gift/Icon");
    Amount = nodes.Get<engine::ui::Text>("Gift/Amount");
    BestAwardBG = nodes.Node("Gift/Best");
    nodes.Setting("SecondColor", SecondColor);
}

void UIFurtuneWheelPart::SetData(const DailyGift& gift, int index) {
    if (Slice) Slice->color = index % 2 == 0 ? engine::Color{} : SecondColor;
    // The comparison is strict: an amount of 500 has no glow, 501 has it.
    SetShown(BestAwardBG, gift.Reward.Amount > kBestAward);
    if (Icon) Icon->picture = gift.Reward.Icon(true);
    if (Amount) Amount->text = std::to_string(gift.Reward.Amount);
}

// ---- the panel ---------------------------------------------------------------

void UIDailyWheelWindow::Bind(ScreenNodes& nodes) {
    Wheel = nodes.Node("Wheel");
    VideoLayout = nodes.Node("VideoLeft");
    VideoAmountText = nodes.Get<engine::ui::Text>("VideoLeft/Label");
    TicketButton = nodes.Get<UIButton>("Buttons/Ticket");
    TicketAmount = nodes.Get<engine::ui::Text>("Buttons/Ticket/Count");
    VideoButton = nodes.Get<UIButton>("Buttons/Video");
    for (std::size_t i = 0; i < Parts.size(); ++i) {
        // Index i ties together the node Segment i, the gift DailyGifts[i] and the angle
        // RestAngle(i). Changing the order of one without the others would stop the wheel on the
        // wrong picture.
        Parts[i] = nodes.Get<UIFurtuneWheelPart>("Wheel/Segment" + std::to_string(i));
    }
    nodes.OnClick("Buttons/Ticket", [this] { Ticket_OnClick(); });
    nodes.OnClick("Buttons/Video", [this] { Video_OnClick(); });
}

float UIDailyWheelWindow::WheelAngle() const {
    const auto* rect = Wheel ? Wheel->GetComponent<engine::ui::RectTransform>() : nullptr;
    return rect ? rect->rotation : 0.0f;
}

void UIDailyWheelWindow::SetWheelAngle(float degrees) {
    if (auto* rect = Wheel ? Wheel->GetComponent<engine::ui::RectTransform>() : nullptr) rect->rotation = degrees;
}

engine::Routine UIDailyWheelWindow::Opening() {
    AdManager::PrepareAdd(AdZoneType::DailyWheel);
    const auto* wheel = DailyWheelManager::Instance();
    // Segments are filled once. If the gifts are not there yet, mFilled stays false and the next
    // opening tries again.
    if (!mFilled && wheel && wheel->HasGifts()) {
        for (std::size_t i = 0; i < Parts.size(); ++i) {
            if (Parts[i]) Parts[i]->SetData(wheel->DailyGifts[i], static_cast<int>(i));
        }
        mFilled = true;
    }
    if (!wheel || !wheel->HasGifts()) Log::Warning("the wheel opened without its eight segments: it cannot turn");
    // A video that finishes loading while the panel is open unlocks its button at once.
    mAdAvailable = AdManager::OnAdAvailable.Subscribe([this](AdZoneType zone) {
        if (zone == AdZoneType::DailyWheel && IsActive()) Refresh();
    });
    mTickets = DailyWheelManager::OnTicketChanged.Subscribe([this](int, int) {
        if (IsActive()) Refresh();
    });
    Refresh();
    co_return;
}

engine::Routine UIDailyWheelWindow::Closing() {
    gameObject().SetActive(false);
    co_return;
}

void UIDailyWheelWindow::OnDisable() {
    // Subscriptions are dropped before FinishSpin below, so events it may raise no longer redraw a
    // panel that is going away.
    mAdAvailable = {};
    mTickets = {};
    if (!mSpinning) return;
    // Taken off screen while turning: the drawn gift is paid, not left owed.
    mSpinning = false;
    if (auto* wheel = DailyWheelManager::Instance()) wheel->FinishSpin();
    if (auto* gui = GUIManager::Instance()) gui->SetActiveLockOverlay(false);
}

void UIDailyWheelWindow::Refresh() {
    const auto* wheel = DailyWheelManager::Instance();
    const int tickets = wheel ? wheel->WheelTickets() : 0;
    if (TicketAmount) TicketAmount->text = std::to_string(tickets);
    SetLocked(TicketButton, tickets <= 0);
    // Clamped so that a negative remainder is shown as 0 and hides the label.
    const int left = std::max(0, AdManager::RemainingAddForZoneType(AdZoneType::DailyWheel));
    SetShown(VideoLayout, left > 0);
    if (VideoAmountText) {
        VideoAmountText->text = Strings::Format(
            "wheel.videos_left",
            {std::to_string(left), std::to_string(AdManagerExtentions::VideoPerDay(AdZoneType::DailyWheel))});
    }
    // The lock follows whether a video can be shown now, which is a separate question from how
    // many are left today.
    SetLocked(VideoButton, !AdManager::AdVideoAvailable(AdZoneType::DailyWheel));
}

void UIDailyWheelWindow::Ticket_OnClick() {
    if (mSpinning) return;
    StartSpin(true);
}

void UIDailyWheelWindow::Video_OnClick() {
    if (mSpinning) return;
    // The daily limit is tested first so that a player who has used it up is told so, and not that
    // a video is missing.
    if (!AdManager::AdVideoAvailableForToday(AdZoneType::DailyWheel)) {
        UIAlertManager::Show(Strings::Get("alert.ad_today_over"));
        return;
    }
    if (!AdManager::AdVideoAvailable(AdZoneType::DailyWheel)) {
        UIAlertManager::Show(Strings::Get("alert.ad_missing"));
        Refresh();
        return;
    }
    AdManager::ShowAdd(
        AdZoneType::DailyWheel, [this] { StartSpin(false); },
        [this] {
            if (auto* ui = UIManager::Instance()) {
                ui->CreateDialogBox(DialogType::Dialog, Strings::Get("dialog.wheel_video_not_watched"), nullptr, nullptr);
            }
            // Another video is requested after an unfinished one, so the button can become usable
            // again. The player may have left by now, hence the IsActive test before redrawing.
            AdManager::PrepareAdd(AdZoneType::DailyWheel);
            if (IsActive()) Refresh();
        });
}

void UIDailyWheelWindow::StartSpin(bool withTicket) {
    auto* wheel = DailyWheelManager::Instance();
    if (!wheel) {
        Log::Warning("the wheel cannot turn: no DailyWheelManager in the world");
        return;
    }
    const int index = wheel->BeginSpin(withTicket);
    // A negative index means the manager refused the spin, so there is nothing to finish.
    if (index < 0) return;
    if (!IsActive()) {
        // A video that ended after the player left the wheel still pays its spin.
        wheel->FinishSpin();
        return;
    }
    // Set before the routine starts, so from here on further taps are ignored and OnDisable knows
    // a gift is owed.
    mSpinning = true;
    StartRoutine(Spin(index));
}

engine::Routine UIDailyWheelWindow::Spin(int index) {
    auto* gui = GUIManager::Instance();
    if (gui) gui->SetActiveLockOverlay(true);
    Refresh();
    // From where the last spin left it, five turns and more, slowing to a stop on the drawn segment.
    const float start = std::fmod(std::fmod(WheelAngle(), 360.0f) + 360.0f, 360.0f);
    // The start angle is first brought into 0 to 360, so -30 becomes 330 and angles do not pile up
    // over spins. For index 3 the target is 22.5 + 135 + 1800 = 1957.5; from a start of 67.5 the
    // wheel travels 1890 degrees, and the next spin starts from 157.5.
    const float target = RestAngle(index) + 360.0f * kExtraTurns;
    double elapsed = 0.0;
    while (elapsed < kSpinTime) {
        co_await engine::NextFrame{};
        elapsed += engine::Time::DeltaTime();
        // Capped at 1 so that a long last frame cannot carry the wheel past its target.
        const float t = static_cast<float>(std::min(elapsed / kSpinTime, 1.0));
        // OutQuad covers most of the way early: at half time it gives 0.75, so the example above
        // is at 67.5 + 1890 * 0.75 = 1485 degrees.
        SetWheelAngle(start + (target - start) * engine::ui::Evaluate(engine::ui::Ease::OutQuad, t));
    }
    // Set exactly, so the resting angle does not depend on rounding in the easing.
    SetWheelAngle(target);
    co_await engine::WaitForSeconds(0.4);
    auto* wheel = DailyWheelManager::Instance();
    std::optional<Reward> won;
    if (wheel && index < static_cast<int>(wheel->DailyGifts.size())) {
        // The gift is copied before FinishSpin, so the popup shows what was drawn whatever that
        // call does to the manager's list.
        won = wheel->DailyGifts[static_cast<std::size_t>(index)].Reward;
    }
    // Cleared before FinishSpin, so that if the panel is disabled from here on, OnDisable does not
    // finish the same spin a second time.
    mSpinning = false;
    if (wheel) wheel->FinishSpin();
    if (gui) gui->SetActiveLockOverlay(false);
    // The watched video is gone: the next of the day is asked for while the gift shows.
    AdManager::PrepareAdd(AdZoneType::DailyWheel);
    Refresh();
    // The popup comes after FinishSpin and nothing waits for it, so a missing overlay costs only
    // the display.
    if (auto* big = UIBigReward::Instance(); big && won) big->ShowReward(*won, nullptr);
}
