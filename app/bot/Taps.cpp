/*
 * Presses buttons through the event system and describes the current screen as text. TapNode and
 * Reachable share one test: find the node's centre, ask the event system what lies there, and
 * accept the hit only if it and the node are on the same parent chain.
 */
#include "app/bot/Taps.hpp"

#include "core/GamePlayManager.hpp"
#include "engine/ui/Components.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/Layout.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiTree.hpp"
#include "ui/GUIManager.hpp"
#include "ui/UIDialogBox.hpp"
#include "ui/UIPanel.hpp"
#include "ui/UIWindow.hpp"

namespace bot {

using engine::GameObject;
using namespace engine::ui;

namespace {

// Layouts are rebuilt on every canvas before the rectangle is read, because a pending layout could
// still move the node. centre is written only when the result is true.
bool Centre(engine::World& world, GameObject& node, engine::Vector2& centre) {
    if (node.destroyed() || !node.activeInHierarchy()) return false;
    auto* rt = node.GetComponent<RectTransform>();
    if (!rt) return false;
    for (Canvas* canvas : CanvasesInDrawOrder(world)) RebuildLayouts(canvas->gameObject());
    centre = rt->LocalToWorld().Apply(rt->ResolvedLocalRect().Center());
    return true;
}

// The hit may be an ancestor, such as the button around a label, or a descendant, such as a
// picture inside the button. A sibling lying on top is neither, so it counts as blocking.
bool Reaches(GameObject& node, GameObject* target) {
    if (!target) return false;
    for (GameObject* o = &node; o; o = o->parent()) {
        if (o == target) return true;
    }
    for (GameObject* o = target; o; o = o->parent()) {
        if (o == &node) return true;
    }
    return false;
}

}  // namespace

bool Reachable(engine::World& world, GameObject& node) {
    engine::Vector2 centre;
    return Centre(world, node, centre) && Reaches(node, EventSystem::Pick(world, centre));
}

bool TapNode(engine::World& world, GameObject& node) {
    engine::Vector2 centre;
    // The pick comes before the press, so a covered node gets no event and neither does whatever
    // covers it.
    if (!Centre(world, node, centre) || !Reaches(node, EventSystem::Pick(world, centre))) return false;
    EventSystem::PointerDown(world, centre);
    EventSystem::PointerUp(world, centre);
    return true;
}

// Searches depth first and returns the first match in child order. A hidden node ends the search
// of its whole subtree, while a node with the right name but no button is still searched below.
GameObject* ShownButtonNamed(GameObject& root, const std::string& name) {
    if (root.destroyed() || !root.activeInHierarchy()) return nullptr;
    if (root.name() == name && root.GetComponent<Button>()) return &root;
    for (auto* child : root.children()) {
        if (auto* found = ShownButtonNamed(*child, name)) return found;
    }
    return nullptr;
}

// The panel and game parts are left out while their managers do not exist, so this also works
// before either is up.
std::string VisibleScreens(engine::World& world) {
    std::string out = "scene ";
    out += world.activeScene() >= 0 ? world.SceneName(world.activeScene()) : std::string("none");
    if (auto* gui = GUIManager::Instance()) {
        out += ", panel ";
        out += PanelName(gui->CurrentPanel());
        std::string shown;
        for (auto* panel : Shown<UIPanel>(world)) shown += (shown.empty() ? "" : ", ") + panel->gameObject().name();
        out += " (shown: " + (shown.empty() ? std::string("none") : shown) + ")";
        if (gui->LockOverlayShown()) out += ", lock overlay up";
    }
    std::string windows;
    for (auto* window : Shown<UIWindow>(world)) {
        windows += (windows.empty() ? "" : ", ") + PathOf(window->gameObject());
    }
    out += ", windows: " + (windows.empty() ? std::string("none") : windows);
    if (auto* play = GamePlayManager::Instance()) {
        out += ", game state " + std::string(StateOfGameName(play->GameState()));
        out += ", board " + std::to_string(play->GetBlocks(BlockCell::State::InPuzzle).size());
        out += ", deck " + std::to_string(play->GetBlocks(BlockCell::State::InDeck).size());
    }
    return out;
}

}  // namespace bot
