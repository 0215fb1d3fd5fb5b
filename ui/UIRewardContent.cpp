/*
 * Fills a small reward view with an icon, an amount or a text in its place, and a claimed mark.
 */
#include "ui/UIRewardContent.hpp"

#include "engine/ui/Components.hpp"
#include "progression/Reward.hpp"
#include "ui/ScreenNodes.hpp"

void UIRewardContent::Bind(ScreenNodes& nodes) {
    Icon = nodes.Get<engine::ui::Image>("Icon");
    AmounText = nodes.Get<engine::ui::Text>("Amount");
    ClamedLayout = nodes.FindNode("Claimed");
}

void UIRewardContent::ShowAndSetData(bool show, const Reward* reward, const std::string& specialText, bool isClamed) {
    gameObject().SetActive(show);
    // A null reward still switches the view on or off, but the earlier icon and text stay.
    if (!reward) return;
    if (ClamedLayout) ClamedLayout->SetActive(isClamed);
    if (AmounText) AmounText->text = specialText.empty() ? std::to_string(reward->Amount) : specialText;
    if (Icon) Icon->picture = reward->Icon(false);
}
