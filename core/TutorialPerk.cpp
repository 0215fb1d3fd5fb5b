/*
 * Teaches a perk by laying a highlight over its button and passing the tap on to it. Active finds
 * the button, gives a charge, sizes the highlight and copies the button's look; Update then keeps
 * the highlight in place. A tap on it presses the real button and ends the lesson. Each step
 * tolerates an absent button, so the lesson can still be closed.
 */
#include "core/TutorialPerk.hpp"

#include <string>

#include "core/GUIPerkButton.hpp"
#include "core/PerkManager.hpp"
#include "core/UIGamePanel.hpp"
#include "engine/Log.hpp"
#include "engine/ui/Components.hpp"
#include "engine/ui/RectTransform.hpp"
#include "ui/ScreenNodes.hpp"
#include "ui/Choreography.hpp"

using engine::Log;
using engine::ui::RectTransform;

PerksType TutorialPerk::LessonPerk() const {
    switch (TutorialType) {
        case Tutorials::ShuffleTutorial: return PerksType::Shuffle;
        case Tutorials::HintTutorial: return PerksType::Hint;
        default: return PerksType::Undo;
    }
}

void TutorialPerk::Active() {
    const PerksType perk = LessonPerk();
    auto* panel = UIGamePanel::Instance();
    PerkButton = panel ? panel->GetPerkButton(perk) : nullptr;
    if (!PerkButton) Log::Error(std::string("no ") + PerksTypeName(perk) + " button for its lesson to point at");
    if (auto* perks = PerkManager::Instance()) {
        // Given before ShowLikeness, which copies the badge and count as they stand at that
        // moment.
        perks->ChargeAPerk(perk, 1);
    } else {
        Log::Debug("PerkManager not built; the lesson's free charge is skipped");
    }
    auto* frame = Highlight ? Highlight->GetComponent<RectTransform>() : nullptr;
    auto* button = PerkButton ? PerkButton->gameObject().GetComponent<RectTransform>() : nullptr;
    if (frame && button) {
        // Its own size: the button may still be scaling in.
        const auto size = button->ResolvedLocalRect();
        frame->sizeDelta = {size.width, size.height};
    }
    ShowLikeness();
    PlaceHighlight();
}

// A single copy made when the lesson is shown; Update moves the highlight but does not refresh
// these.
void TutorialPerk::ShowLikeness() {
    if (!PerkButton) return;
    if (SpotIcon && PerkButton->Icon) SpotIcon->picture = PerkButton->Icon->picture;
    if (SpotCharge) SpotCharge->SetActive(PerkButton->ChargeLayout && PerkButton->ChargeLayout->activeSelf());
    if (SpotCount && PerkButton->ChargeText) SpotCount->text = PerkButton->ChargeText->text;
}

void TutorialPerk::Update() { PlaceHighlight(); }

void TutorialPerk::PlaceHighlight() {
    if (!Highlight || !PerkButton || !PerkButton->attached()) return;
    auto* frame = Highlight->GetComponent<RectTransform>();
    auto* button = PerkButton->gameObject().GetComponent<RectTransform>();
    const auto* parent = Highlight->parent() ? Highlight->parent()->GetComponent<RectTransform>() : nullptr;
    if (!frame || !button || !parent) return;
    engine::ui::Affine toParent;
    // A parent scaled to zero, for example, has no inverse; the highlight then stays where it was
    // and the next Update tries again.
    if (!parent->LocalToWorld().Inverse(toParent)) return;
    // The two may sit under different parents, so the button's centre goes through world space
    // into the space of the highlight's parent.
    const engine::Vector2 centre = toParent.Apply(button->WorldRect().Center());
    const engine::Vector2 anchor = parent->ResolvedLocalRect().Center();
    // The offset is measured from the centre of the parent's rect: a button centre at (300, -400)
    // with a parent centre at (0, -100) gives (300, -300).
    frame->anchoredPosition = {centre.x - anchor.x, centre.y - anchor.y};
}

void TutorialPerk::Undo_OnClick() {
    // The perk is pressed while its lesson is still current; finishing first could open the next
    // lesson before the press.
    if (PerkButton) PerkButton->On_Click();
    FinishTutorial();
}

void TutorialPerk::Bind(ScreenNodes& nodes) {
    Tutorial::Bind(nodes);
    Highlight = nodes.Node("Highlight");
    SpotIcon = nodes.Get<engine::ui::Image>("Highlight/Spot/Icon");
    SpotCharge = nodes.Node("Highlight/Spot/Charge");
    SpotCount = nodes.Get<engine::ui::Text>("Highlight/Spot/Charge/Count");
    nodes.Animate("Highlight/Ring", choreography::Pulse());
    nodes.OnClick("Highlight", [this] { Undo_OnClick(); });
}
