#include "app/bot/GameView.hpp"

#include "app/bot/Taps.hpp"
#include "engine/ui/UiTree.hpp"

namespace bot::view {

using engine::GameObject;
using engine::World;

namespace {

GameObject* ShownNode(World& world, const char* path) {
    GameObject* node = engine::ui::FindPath(world, path);
    return node && node->activeInHierarchy() ? node : nullptr;
}

}  // namespace

GameObject* TileButton(World&, const BlockCell&) { return nullptr; }
GameObject* PerkButton(World&, PerksType) { return nullptr; }

GameObject* EndWindow(World& world) { return ShownNode(world, "GameUI/Windows/EndLevel"); }
GameObject* EndClaimButton(World&) { return nullptr; }
GameObject* EndNextButton(World&) { return nullptr; }

GameObject* LossWindow(World& world) { return ShownNode(world, "GameUI/Windows/LossWindow"); }
GameObject* LossReplayButton(World&) { return nullptr; }
GameObject* LossOkButton(World&) { return nullptr; }

GameObject* PauseContinueButton(World&) { return nullptr; }

const void* Lesson(World&) { return nullptr; }
GameObject* LessonCloseButton(World&) { return nullptr; }

GameObject* MenuStartButton(World&) { return nullptr; }

}  // namespace bot::view
