/*
 * Shows one gift as a closed or an opened chest and handles the tap on it. Show hands over the
 * gift and draws it; a tap claims it when it can be claimed, otherwise raises an alert, and then
 * redraws from the gift's Claimed flag, so the chest keeps no state of its own.
 */
#include "progression/UILevelChest.hpp"

#include "engine/Log.hpp"
#include "progression/ProgressGift.hpp"
#include "ui/Strings.hpp"
#include "ui/UIAlert.hpp"
#include "ui/UIBigReward.hpp"
#include "ui/UIMenuPanel.hpp"
#include "ui/ScreenNodes.hpp"

void UILevelChest::Show(ProgressGift* gift) {
    mGift = gift;
    gameObject().SetActive(true);
    Refresh();
}

void UILevelChest::Refresh() {
    const bool claimed = mGift && mGift->Claimed;
    if (ClosedChest) ClosedChest->SetActive(!claimed);
    if (OpenedChest) OpenedChest->SetActive(claimed);
}

void UILevelChest::DontShow() { gameObject().SetActive(false); }

void UILevelChest::On_Click() {
    if (!mGift) {
        engine::Log::Warning("level-map chest tapped with no chest set");
        return;
    }
    if (!mGift->IsClaimable()) {
        UIAlertManager::Show(UIMenuPanel::LockedNotice(mGift->LevelNumber()));
    } else if (mGift->Claimed) {
        UIAlertManager::Show(Strings::Get("alert.claimed"));
    } else if (mGift->Claim()) {
        // The claim has already gone through here, so it stands even when there is no overlay to
        // show it.
        const Reward shown(mGift->Reward.TypeOfGift, mGift->Reward.Amount);
        if (auto* big = UIBigReward::Instance()) {
            big->ShowReward(shown, nullptr);
        } else {
            engine::Log::Debug("chest reward not shown: no big reward overlay in the world");
        }
    }
    Refresh();
}

void UILevelChest::Bind(ScreenNodes& nodes) {
    ClosedChest = nodes.Node("Closed");
    OpenedChest = nodes.Node("Opened");
    nodes.OnClick("", [this] { On_Click(); });
}
