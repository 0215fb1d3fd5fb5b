#pragma once
#include <memory>

#include "core/BlockCell.hpp"
#include "ui/UIDropItem.hpp"

class ScreenNodes;

namespace engine::ui {
class Image;
}

// A tile on its way between the board and the deck.
class UIFlyingCell : public UIDropItem {
public:
    void Bind(ScreenNodes& nodes);
    engine::ui::Image* Icon = nullptr;

    // Shows the tile's face at size and plays the tile-flight sound.
    void SetBlock(const std::shared_ptr<BlockCell>& block, engine::Vector2 size);
    const std::shared_ptr<BlockCell>& Block() const { return mBlock; }

protected:
    std::unique_ptr<UIDropItem> MakeCopy() const override { return std::make_unique<UIFlyingCell>(); }

private:
    std::shared_ptr<BlockCell> mBlock;
};
