/*
 * Fills or empties one star by switching its FillStar child, with an optional effect at the star's
 * place.
 */
#include "core/UIStar.hpp"

#include "engine/ui/RectTransform.hpp"
#include "presentation/FxManager.hpp"
#include "ui/ScreenNodes.hpp"

void UIStar::Show(bool active, bool withEffect) {
    if (!FillStar) return;
    const bool wasFilled = FillStar->activeSelf();
    FillStar->SetActive(active);
    // The effect is for a real loss only: the star was filled and is now empty. Emptying an empty
    // star stays quiet.
    if (!withEffect || !wasFilled || active) return;
    auto* fx = FxManager::Instance();
    auto* rect = gameObject().GetComponent<engine::ui::RectTransform>();
    if (!fx || !rect) return;
    // Effects sit on a full-screen layer measured from the screen's centre.
    const engine::Vector2 at = rect->WorldRect().Center();
    fx->Genrate(fx->StarLost, {at.x - engine::ui::kReferenceWidth * 0.5f, at.y - engine::ui::kReferenceHeight * 0.5f, 0});
}

void UIStar::Bind(ScreenNodes& nodes) { FillStar = nodes.Node("Fill"); }
