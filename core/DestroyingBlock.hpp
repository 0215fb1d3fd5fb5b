#pragma once
#include <memory>

#include "core/BlockCell.hpp"
#include "presentation/FxManager.hpp"

class ScreenNodes;

namespace engine::ui {
class Image;
}

// The burst where a matched tile leaves the deck: its face shrinking and
// fading among sparkles.
class DestroyingBlock : public ParticleFX {
public:
    void Bind(ScreenNodes& nodes);
    engine::ui::Image* Icon = nullptr;

    void SetBlock(const std::shared_ptr<BlockCell>& block, engine::Vector2 size);
    std::unique_ptr<engine::Component> Clone() const override;
};
