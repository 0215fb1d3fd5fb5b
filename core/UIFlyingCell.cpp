#include "core/UIFlyingCell.hpp"

#include "engine/ui/Components.hpp"
#include "engine/ui/UiTree.hpp"
#include "presentation/SoundManager.hpp"
#include "ui/ScreenNodes.hpp"

void UIFlyingCell::SetBlock(const std::shared_ptr<BlockCell>& block, engine::Vector2 size) {
    // A copy finds its own picture: the template's pointer belongs to the template.
    if (!Icon) Icon = engine::ui::FindInChildren<engine::ui::Image>(gameObject());
    mBlock = block;
    if (Icon && block) {
        Icon->picture = block->IdIcon();
        Icon->color = {255, 255, 255, 255};
    }
    // The picture fills the item, so sizing the item sizes the tile.
    if (auto* rect = gameObject().GetComponent<engine::ui::RectTransform>()) rect->sizeDelta = size;
    if (auto* sound = SoundManager::Instance()) sound->Play(sound->FlyCell);
}

void UIFlyingCell::Bind(ScreenNodes& nodes) {
    UIDropItem::Bind(nodes);
    Icon = nodes.Get<engine::ui::Image>("Icon");
}
