#pragma once
#include <memory>

#include "core/BlockCell.hpp"
#include "core/UIBlock.hpp"
#include "core/UIGamePanel.hpp"
#include "engine/World.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/UiTree.hpp"

namespace scenarios {

// Taps the tile's picture on the board, as a finger would; false when its view is not there.
inline bool TapTile(engine::World& world, const std::shared_ptr<BlockCell>& tile) {
    auto* panel = UIGamePanel::Instance();
    UIBlock* view = panel && tile ? panel->GetCell(*tile) : nullptr;
    if (!view || !view->Icon || view->Cell != tile) return false;
    return engine::ui::EventSystem::TapPath(world, engine::ui::PathOf(view->Icon->gameObject()));
}

}  // namespace scenarios
