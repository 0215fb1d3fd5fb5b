/*
 * Shows the achievements as a list of cards and lets the player claim from them. Opening builds
 * the cards once through Init, hides them, and calls Refresh to order and fill them; the Showing
 * routine then reveals them one by one from the top. A claim comes back through the manager's
 * event, on which the whole list is refreshed without animation. Bind has to supply the content
 * node and the card prefab before the first opening.
 */
#include "progression/UIAchivmentWindow.hpp"

#include <string>

#include "engine/Log.hpp"
#include "engine/Routine.hpp"
#include "engine/ui/Components.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/ScrollRect.hpp"
#include "progression/AchivmentManager.hpp"
#include "ui/ScreenNodes.hpp"
#include "ui/UIButton.hpp"

namespace {

void SetShown(engine::GameObject* node, bool shown) {
    // Parts a card's layout does not have are null and are skipped.
    if (node) node->SetActive(shown);
}

}  // namespace

// ---- a card ------------------------------------------------------------------

void UIAchivmentCard::Bind(ScreenNodes& nodes) {
    Icon = nodes.Get<engine::ui::Image>("Icon");
    TitleText = nodes.Get<engine::ui::Text>("Title");
    DescriptionText = nodes.Get<engine::ui::Text>("Description");
    ProgressSlider = nodes.Node("Progress");
    ProgressFill = nodes.Get<engine::ui::Image>("Progress/Fill");
    ProgressNumber = nodes.Get<engine::ui::Text>("Progress/Number");
    RewardText = nodes.Get<engine::ui::Text>("Claim/Reward/Amount");
    ClaimButton = nodes.Node("Claim");
    CompleteLayout = nodes.Node("Complete");
    // The nodes run from Star0 to Star2, matching the phase numbers Refresh uses for the marks.
    for (int i = 0; i < 3; ++i) Stars[static_cast<std::size_t>(i)] = nodes.Node("Stars/Star" + std::to_string(i) + "/Fill");
    nodes.OnClick("Claim", [this] { Claim_OnClick(); });
}

void UIAchivmentCard::SetData(Achivment* achivment) {
    // Null is stored too: Refresh and Claim_OnClick then do nothing, and the card keeps the texts
    // it had.
    mAchivment = achivment;
    if (!achivment) return;
    if (Icon) Icon->picture = achivment->Icon;
    if (TitleText) TitleText->text = achivment->Name();
    Refresh();
}

void UIAchivmentCard::Refresh() {
    if (!mAchivment) return;
    const Achivment& a = *mAchivment;
    const auto& phase = a.CurrentPhase();
    SetShown(ProgressSlider, !phase.Claimed());
    if (ProgressFill) ProgressFill->fillAmount = a.Progress();
    if (DescriptionText) DescriptionText->text = a.Description();
    if (ProgressNumber) ProgressNumber->text = a.ProgressAmount();
    SetShown(ClaimButton, a.IsClaimable());
    SetShown(CompleteLayout, a.IsCompleted());
    for (int i = 0; i < 3; ++i) SetShown(Stars[static_cast<std::size_t>(i)], mAchivment->Phase(i).Claimed());
    if (RewardText) RewardText->text = std::to_string(phase.Reward);
}

void UIAchivmentCard::Claim_OnClick() {
    // The manager's announcement refreshes every card, this one with them.
    if (mAchivment) mAchivment->Claim();
    // Called directly as well, so the card is up to date even when no panel has subscribed to the
    // claim event.
    Refresh();
}

// ---- the panel ---------------------------------------------------------------

void UIAchivmentWindow::Bind(ScreenNodes& nodes) {
    List = nodes.Get<engine::ui::ScrollRect>("List");
    ContentParent = nodes.Get<engine::ui::RectTransform>("List/Content");
    nodes.Setting("CardHeight", mCardHeight);
    nodes.Setting("Spacing", Spacing);
    nodes.Setting("TopInset", TopInset);
    std::string card;
    // Without a "Card" setting MakeCard keeps its value; if that is empty, Init builds no cards.
    if (nodes.Setting("Card", card)) MakeCard = nodes.Prefab(card);
}

void UIAchivmentWindow::Init() {
    // Set before the checks, so Init runs once even when it returns early, and later openings do
    // not try again.
    IsInit = true;
    auto* manager = AchivmentManager::Instance();
    if (!manager || !ContentParent || !MakeCard) {
        engine::Log::Warning("achievement panel left empty: no achievements or no card to show them on");
        return;
    }
    for (Achivment& a : manager->Achivments) {
        engine::GameObject* node = MakeCard(ContentParent->gameObject());
        auto* card = node ? node->GetComponent<UIAchivmentCard>() : nullptr;
        if (!card) continue;
        // The card keeps this pointer, so the manager's achievements must stay where they are in
        // memory while the cards exist.
        card->SetData(&a);
        node->SetActive(false);
        mItems.push_back(card);
    }
    mClaimed = AchivmentManager::OnAchivementClaimed.Subscribe([this](Achivment&, AchivmentPhase&) { Refresh(false); });
    // Ten cards at the default sizes need 10 * (320 + 24) + 20 = 3460.
    if (List) List->SetContentHeight(static_cast<float>(mItems.size()) * (mCardHeight + Spacing) + TopInset);
}

std::vector<UIAchivmentCard*> UIAchivmentWindow::ShownOrder() const {
    std::vector<UIAchivmentCard*> order;
    if (!ContentParent) return order;
    // The order is read from the siblings, which Refresh has arranged, not from mItems, which
    // keeps the order of creation.
    for (engine::GameObject* child : ContentParent->gameObject().children()) {
        if (auto* card = child->GetComponent<UIAchivmentCard>()) order.push_back(card);
    }
    return order;
}

void UIAchivmentWindow::Refresh(bool withAnimation) {
    // Each refresh returns the list to its top, including the one after a claim.
    if (List) List->SetOffset(0.0f);
    auto* manager = AchivmentManager::Instance();
    if (!manager) return;
    // The list walks the manager's order from its end: the most advanced unfinished card lands on top.
    mOrder = manager->DisplayOrder();
    for (Achivment* a : mOrder) {
        for (UIAchivmentCard* card : mItems) {
            if (card->achivment() != a) continue;
            // Moving each card to the end in turn leaves the siblings in the order of mOrder: A,
            // B, C end up as A, B, C.
            card->gameObject().SetAsLastSibling();
            card->Refresh();
            // With animation the cards stay as they are here, and Showing switches them on.
            if (!withAnimation) card->gameObject().SetActive(true);
        }
    }
    if (withAnimation) StartRoutine(Showing(true));
}

engine::Routine UIAchivmentWindow::Showing(bool withAnimation) {
    // ShownOrder returns its own list, so a refresh during the waits can move the siblings without
    // disturbing this loop; the reveal keeps the order it began with.
    for (UIAchivmentCard* card : ShownOrder()) {
        // The wait comes before each card, so the tenth appears after about half a second.
        if (withAnimation) co_await engine::WaitForSeconds(0.05);
        auto* button = card->gameObject().GetComponent<UIButton>();
        card->gameObject().SetActive(true);
        if (button) button->Show(true, withAnimation, false);
    }
}

engine::Routine UIAchivmentWindow::Opening() {
    if (!IsInit) Init();
    // Cards from an earlier opening may still be active and would be visible before their turn.
    for (UIAchivmentCard* card : mItems) card->gameObject().SetActive(false);
    Refresh(true);
    co_return;
}

engine::Routine UIAchivmentWindow::Closing() {
    for (UIAchivmentCard* card : mItems) {
        if (auto* button = card->gameObject().GetComponent<UIButton>()) button->Show(false, true, false);
    }
    // The cards start hiding together, and the panel goes off 0.05 seconds later, taking with it
    // any card that has no button.
    co_await engine::WaitForSecondsRealtime(0.05);
    gameObject().SetActive(false);
}
