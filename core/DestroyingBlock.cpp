/*
 * Shows a matched tile's picture on its burst effect. Bind finds the image for the template, while
 * a clone looks up its own on the first SetBlock.
 */
#include "core/DestroyingBlock.hpp"

#include "engine/ui/Components.hpp"
#include "ui/ScreenNodes.hpp"

std::unique_ptr<engine::Component> DestroyingBlock::Clone() const {
    auto copy = std::make_unique<DestroyingBlock>();
    // Icon is left null here, which is what makes SetBlock search the copy's children.
    static_cast<ParticleFXSettings&>(*copy) = static_cast<const ParticleFXSettings&>(*this);
    return copy;
}

void DestroyingBlock::SetBlock(const std::shared_ptr<BlockCell>& block, engine::Vector2 size) {
    // A copy's face is its child named "Icon"; the template's pointer belongs to the template.
    if (!Icon) {
        if (auto* node = gameObject().FindChild("Icon")) Icon = node->GetComponent<engine::ui::Image>();
    }
    if (!Icon) return;
    // A null block keeps the current picture; the size still applies.
    if (block) Icon->picture = block->IdIcon();
    if (auto* rect = Icon->gameObject().GetComponent<engine::ui::RectTransform>()) rect->sizeDelta = size;
}

void DestroyingBlock::Bind(ScreenNodes& nodes) {
    ParticleFX::Bind(nodes);
    Icon = nodes.Get<engine::ui::Image>("Icon");
}
