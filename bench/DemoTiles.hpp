#pragma once
#include <cstddef>
#include <vector>

#include "engine/Object.hpp"
#include "engine/ui/Components.hpp"
#include "engine/ui/UiTree.hpp"

// The tiles of the demo screen, and one of them changed a little per frame:
// the frame that changes one tile, as a tap does.
class DemoTiles {
public:
    explicit DemoTiles(const engine::GameObject& demo) {
        std::vector<engine::ui::Image*> images;
        engine::ui::FindAllInChildren(demo, images);
        for (auto* image : images) {
            if (image->gameObject().name().rfind("Tile", 0) == 0) mTiles.push_back(image);
        }
    }
    std::size_t size() const { return mTiles.size(); }
    // Flips the tint of the frame's tile between two close shades.
    void Flip(std::size_t frame) {
        engine::ui::Image* tile = mTiles[frame % mTiles.size()];
        tile->color.r = tile->color.r == 255 ? 250 : 255;
    }

private:
    std::vector<engine::ui::Image*> mTiles;
};
