/*
 * Drives a perk button: it mirrors the state of its perk, spends the perk on a tap and at times
 * offers a free charge for a video. Initialze looks up the perk and subscribes to perk and ad
 * events, so Bind must have set Type and the nodes before it. An offer starts with
 * CheckPrepareAds, continues when OnAdAvailable reports the ad, and then runs as a countdown in
 * VideoOffering. mVideoAvailable is shared by the countdown, the drawing and the tap: clearing it
 * ends the offer.
 */
#include "core/GUIPerkButton.hpp"

#include "ads/AdManager.hpp"
#include "ui/GUIManager.hpp"

#include <string>

#include "core/Perk.hpp"
#include "core/PerkManager.hpp"
#include "engine/Log.hpp"
#include "engine/Time.hpp"
#include "engine/ui/Animator.hpp"
#include "engine/ui/Components.hpp"
#include "presentation/SoundManager.hpp"
#include "ui/Strings.hpp"
#include "ui/UIAlert.hpp"
#include "ui/UIMenuPanel.hpp"
#include "ui/ScreenNodes.hpp"
#include "ui/Choreography.hpp"

using engine::Log;

namespace {
RewardType PerkReward(PerksType type) {
    switch (type) {
        case PerksType::Hint: return RewardType::Hint;
        case PerksType::Shuffle: return RewardType::Shuffle;
        case PerksType::Undo: return RewardType::Undo;
    }
    // Reached only by a value outside the three cases.
    return RewardType::Hint;
}
}  // namespace

void GUIPerkButton::Initialze() {
    if (auto* perks = PerkManager::Instance()) {
        // Without a manager mPerk stays null, and Refresh, On_Click and CheckPrepareAds then do
        // nothing.
        mPerk = perks->GetPerkWithType(Type);
    } else {
        Log::Warning(std::string("perk button ") + PerksTypeName(Type) + " has no PerkManager to serve");
    }
    Show(false, false, mPerk && mPerk->IsLock());
    // The perk passed in is ignored, so a change to any perk redraws this button; Refresh reads
    // only its own.
    auto refresh = [this](Perk*) { Refresh(); };
    mActived = PerkManager::OnPerkActived.Subscribe(refresh);
    mDeActived = PerkManager::OnPerkDeActived.Subscribe(refresh);
    mCharged = PerkManager::OnPerkCharged.Subscribe(refresh);
    mAdAvailable = AdManager::OnAdAvailable.Subscribe([this](AdZoneType zone) { OnAdAvailable(zone); });
    Refresh();
}

void GUIPerkButton::Refresh() {
    if (!mPerk) return;
    const bool locked = mPerk->IsLock();
    const bool charged = mPerk->ChargeCount() > 0;
    const bool free = mPerk->IsFree();
    if (Icon && !mPerk->Icon().empty()) Icon->picture = mPerk->Icon();
    if (LockLayout) LockLayout->SetActive(locked);
    if (VideoLayout) VideoLayout->SetActive(mVideoAvailable);
    // At most one of price and charges is shown. Unlocked with 0 charges shows the price, with 2
    // charges the count, and a free or locked perk neither. The video layer is independent of
    // both.
    if (CostLayout) CostLayout->SetActive(!locked && !charged && !free);
    if (ChargeLayout) ChargeLayout->SetActive(!locked && charged && !free);
    if (CostText) CostText->text = std::to_string(mPerk->Cost());
    if (ChargeText) ChargeText->text = std::to_string(mPerk->ChargeCount());
}

// The order decides: a lock comes before everything, and a running video offer comes before using
// the perk, even if it has charges.
void GUIPerkButton::On_Click() {
    if (!mPerk) return;
    if (mPerk->IsLock()) {
        UIAlertManager::Show(UIMenuPanel::LockedNotice(mPerk->UnlockLevel()));
        return;
    }
    if (mVideoAvailable) {
        // Cleared before anything opens, which also makes the loop in VideoOffering end at its
        // next check. The offer is used up even if the ad turns out to be gone.
        mVideoAvailable = false;
        Refresh();
        if (!AdManager::AdVideoAvailable(AdZoneType::FreePerk)) {
            UIAlertManager::Show(Strings::Get("alert.no_ad"));
            return;
        }
        if (auto* gui = GUIManager::Instance()) {
            gui->OpenVideoWindow(Reward(PerkReward(Type), 1), 0.0f);
        } else {
            Log::Warning("video window for a free perk charge not opened: no GUIManager in the world");
        }
        return;
    }
    if (mPerk->IsUseable()) {
        mPerk->Use();
        return;
    }
    // A refused Shuffle gets no notice.
    if (Type == PerksType::Undo) {
        UIAlertManager::Show(Strings::Get("alert.hand_empty"));
    } else if (Type == PerksType::Hint) {
        UIAlertManager::Show(Strings::Get("alert.hand_full"));
    }
}

void GUIPerkButton::BoldIt() {
    if (auto* sound = SoundManager::Instance()) sound->Play(sound->PerkBoldSound);
    if (!mAnimator) mAnimator = gameObject().GetComponentInChildren<engine::ui::Animator>(true);
    if (mAnimator) mAnimator->SetTrigger("bold");
    CheckPrepareAds();
}

void GUIPerkButton::CheckPrepareAds() {
    if (!mPerk || mPerk->PerkAvaialble()) return;
    // Set before the request, so that an availability event raised during the call already finds
    // it.
    mRequestForAds = true;
    AdManager::PrepareAdd(AdZoneType::FreePerk);
}

void GUIPerkButton::OnAdAvailable(AdZoneType zone) {
    if (zone != AdZoneType::FreePerk) return;
    // Other buttons hear the same event, so only one that asked, and has no offer running, takes
    // it up.
    if (!mRequestForAds || mVideoAvailable) return;
    mRequestForAds = false;
    if (isActiveAndEnabled()) StartRoutine(VideoOffering());
}

engine::Routine GUIPerkButton::VideoOffering() {
    if (auto* sound = SoundManager::Instance()) sound->Play(sound->PerkVideoSound);
    mVideoAvailable = true;
    Refresh();
    float left = kVideoOfferTime;
    // Ends on a tap, when the time is up, or when the button is hidden. With 5 of the 20 seconds
    // left the ring is filled to 0.25.
    while (mVideoAvailable && left > 0.0f && gameObject().activeInHierarchy()) {
        if (VideoProgress) VideoProgress->fillAmount = left / kVideoOfferTime;
        co_await engine::EndOfFrame{};
        left -= engine::Time::DeltaTime();
    }
    mVideoAvailable = false;
    Refresh();
}

// Drops the offer and the pending request together, so an ad that arrives while the button is
// hidden starts nothing.
void GUIPerkButton::OnDisable() {
    mVideoAvailable = false;
    mRequestForAds = false;
}

void GUIPerkButton::Bind(ScreenNodes& nodes) {
    UIButton::Bind(nodes);
    nodes.Setting("Type", Type, {{"Hint", PerksType::Hint}, {"Shuffle", PerksType::Shuffle}, {"Undo", PerksType::Undo}});
    Icon = nodes.Get<engine::ui::Image>("Face/Icon");
    CostLayout = nodes.Node("Face/Cost");
    ChargeLayout = nodes.Node("Face/Charge");
    VideoLayout = nodes.Node("Face/Video");
    LockLayout = nodes.Node("Face/Lock");
    CostText = nodes.Get<engine::ui::Text>("Face/Cost/Price");
    ChargeText = nodes.Get<engine::ui::Text>("Face/Charge/Count");
    VideoProgress = nodes.Get<engine::ui::Image>("Face/Video/Progress");
    mAnimator = nodes.Animate("Face", choreography::PerkBold());
    nodes.OnClick("", [this] { On_Click(); });
}
