/*
 * Looks up the nodes of the live interface that the bot may tap, and answers null when one is not
 * on show. Windows are found by id through GUIManager, components through Shown, and the ad by its
 * path in the tree. Nothing is tapped or remembered here: each call searches again, and BotPlayer
 * hands the result to its Tap, which takes null as a failed tap.
 */
#include "app/bot/GameView.hpp"

#include "app/bot/Taps.hpp"
#include "core/GUIEndLevel.hpp"
#include "core/GUIPerkButton.hpp"
#include "core/UIBlock.hpp"
#include "core/Tutorial.hpp"
#include "engine/ui/Components.hpp"
#include "engine/ui/UiTree.hpp"
#include "ui/GUIManager.hpp"
#include "ui/UIBigReward.hpp"
#include "ui/UIMenuPanel.hpp"
#include "ui/UIButton.hpp"
#include "ui/UIWindow.hpp"

namespace bot::view {

using engine::GameObject;
using engine::World;

namespace {

// The window its description registers under id, while it shows.
GameObject* WindowNode(const char* id) {
    auto* gui = GUIManager::Instance();
    UIWindow* window = gui ? gui->Window(id) : nullptr;
    return window && window->gameObject().activeInHierarchy() ? &window->gameObject() : nullptr;
}

GameObject* ShownButton(UIButton* button) {
    // The pointer can be set while no node stands behind it, so attached() is asked before
    // gameObject().
    if (!button || !button->attached()) return nullptr;
    GameObject& node = button->gameObject();
    return node.activeInHierarchy() ? &node : nullptr;
}

}  // namespace

// Matches the view by the cell's address, so the tile must be the very object the board holds, not
// a copy. The icon is the node to tap; while it is inactive the answer is null.
GameObject* TileButton(World& world, const BlockCell& tile) {
    for (auto* view : Shown<UIBlock>(world)) {
        if (view->Cell.get() != &tile || !view->Icon || !view->Icon->attached()) continue;
        GameObject& icon = view->Icon->gameObject();
        return icon.activeInHierarchy() ? &icon : nullptr;
    }
    return nullptr;
}

// Says nothing about locks or charges; UsePerk checks those before it asks for the button.
GameObject* PerkButton(World& world, PerksType type) {
    for (auto* button : Shown<GUIPerkButton>(world)) {
        if (button->Type == type) return &button->gameObject();
    }
    return nullptr;
}

GameObject* EndWindow(World&) { return WindowNode("EndLevel"); }

// Unlike the next and home buttons, this one does not wait for finished(), so the chest can be
// claimed while the window's routine still runs.
GameObject* EndClaimButton(World& world) {
    GameObject* node = EndWindow(world);
    auto* window = node ? node->GetComponent<GUIEndLevel>() : nullptr;
    return window ? ShownButton(window->ClaimButton) : nullptr;
}

GameObject* EndNextButton(World& world) {
    GameObject* node = EndWindow(world);
    auto* window = node ? node->GetComponent<GUIEndLevel>() : nullptr;
    // The buttons are up only at the end of the window's routine.
    if (!window || !window->finished()) return nullptr;
    return ShownButton(window->NextLevelBut);
}

GameObject* LossWindow(World&) { return WindowNode("LossWindow"); }

GameObject* LossReplayButton(World& world) {
    GameObject* node = LossWindow(world);
    return node ? ShownButtonNamed(*node, "Replay") : nullptr;
}

GameObject* LossSecondChanceButton(World& world) {
    GameObject* node = LossWindow(world);
    return node ? ShownButtonNamed(*node, "OtherChance") : nullptr;
}

GameObject* AdPlaying(World& world) {
    GameObject* node = engine::ui::FindPath(world, "AdPlayback/Video");
    return node && node->activeInHierarchy() ? node : nullptr;
}

// Null while the ad has no close control on show, which HandleAd counts as waiting rather than
// being stuck.
GameObject* AdCloseButton(World& world) {
    GameObject* node = AdPlaying(world);
    return node ? ShownButtonNamed(*node, "Close") : nullptr;
}

GameObject* VideoWindowWatchButton(World&) {
    GameObject* node = WindowNode("VideoWindow");
    return node ? ShownButtonNamed(*node, "Watch") : nullptr;
}

GameObject* PerkVideoOffer(World& world) {
    for (auto* button : Shown<GUIPerkButton>(world)) {
        // VideoLayout is only the sign of the offer; the tap goes to the perk button itself. The
        // first offer found wins, whatever its perk type.
        if (button->VideoLayout && button->VideoLayout->activeInHierarchy()) return &button->gameObject();
    }
    return nullptr;
}

GameObject* LossOkButton(World& world) {
    GameObject* node = LossWindow(world);
    return node ? ShownButtonNamed(*node, "Ok") : nullptr;
}

GameObject* PauseContinueButton(World&) {
    GameObject* node = WindowNode("PauseWindow");
    return node ? ShownButtonNamed(*node, "BackToGame") : nullptr;
}

namespace {

// With several lessons up, only the first counts. When it goes, the next has another address, and
// HandleLesson starts its reading time anew.
Tutorial* ShownLesson(World& world) {
    auto lessons = Shown<Tutorial>(world);
    return lessons.empty() ? nullptr : lessons.front();
}

// Depth first, a node before its children, and an inactive node hides its whole branch. With a
// plain root, a hidden first child and a second child holding a button, that inner button is
// returned.
GameObject* AnyShownButton(GameObject& root) {
    if (root.destroyed() || !root.activeInHierarchy()) return nullptr;
    if (root.GetComponent<engine::ui::Button>()) return &root;
    for (auto* child : root.children()) {
        if (auto* found = AnyShownButton(*child)) return found;
    }
    return nullptr;
}

}  // namespace

// The pointer serves as an identity only: HandleLesson compares it with the last one seen to
// notice a new lesson.
const void* Lesson(World& world) { return ShownLesson(world); }

GameObject* LessonCloseButton(World& world) {
    Tutorial* lesson = ShownLesson(world);
    if (!lesson) return nullptr;
    GameObject& root = lesson->gameObject();
    // The lesson's own close button when it has one, else the lesson itself takes the tap that closes it.
    if (GameObject* close = ShownButtonNamed(root, "Close")) return close;
    return AnyShownButton(root);
}

GameObject* BigRewardButton(World&) {
    auto* banner = UIBigReward::Instance();
    // The banner object can exist with no reward showing, so InProgress() is asked as well; the
    // node tapped is Parrent as a whole.
    if (!banner || !banner->InProgress() || !banner->Parrent) return nullptr;
    return banner->Parrent->activeInHierarchy() ? banner->Parrent : nullptr;
}

GameObject* MenuStartButton(World& world) {
    // A menu whose start button is hidden is passed over and the next one tried, while the lookups
    // below use the first menu only.
    for (auto* menu : Shown<UIMenuPanel>(world)) {
        if (GameObject* start = ShownButton(menu->LevelButton)) return start;
    }
    return nullptr;
}

namespace {

UIMenuPanel* ShownMenu(World& world) {
    auto menus = Shown<UIMenuPanel>(world);
    return menus.empty() ? nullptr : menus.front();
}

// The member pointer picks the field, so the quest and achievement lookups share one set of null
// and visibility checks.
GameObject* MenuButton(World& world, UIButton* UIMenuPanel::*button) {
    UIMenuPanel* menu = ShownMenu(world);
    return menu ? ShownButton(menu->*button) : nullptr;
}

GameObject* MenuBadge(World& world, GameObject* UIMenuPanel::*badge) {
    UIMenuPanel* menu = ShownMenu(world);
    GameObject* node = menu ? menu->*badge : nullptr;
    return node && node->activeInHierarchy() ? node : nullptr;
}

}  // namespace

// These four keep the plain World& signature because BotPlayer stores their addresses in its
// MenuErrands table.
GameObject* MenuQuestButton(World& world) { return MenuButton(world, &UIMenuPanel::QuestButton); }
GameObject* MenuQuestBadge(World& world) { return MenuBadge(world, &UIMenuPanel::DailyQuestAvailable); }
GameObject* MenuAchivmentButton(World& world) { return MenuButton(world, &UIMenuPanel::AchivmentButton); }
GameObject* MenuAchivmentBadge(World& world) { return MenuBadge(world, &UIMenuPanel::AchivmentsAlert); }

GameObject* EndHomeButton(World& world) {
    GameObject* node = EndWindow(world);
    auto* window = node ? node->GetComponent<GUIEndLevel>() : nullptr;
    // Waits for the routine's end as the next button does; HandleEndWindow taps home instead of
    // next when a menu errand is due.
    if (!window || !window->finished()) return nullptr;
    return ShownButton(window->HomeButton);
}

}  // namespace bot::view
