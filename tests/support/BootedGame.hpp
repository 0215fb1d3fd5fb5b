#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/GameRoot.hpp"
#include "engine/ui/UiTree.hpp"
#include "tests/support/RootFixture.hpp"
#include "ui/GUIManager.hpp"
#include "ui/Pool.hpp"
#include "ui/UIAlert.hpp"
#include "ui/UIDialogBox.hpp"
#include "ui/UIManager.hpp"

namespace testsupport {

// The real composition root on a later launch of a player at some level,
// stepped through the start-up screen to the opened menu.
class BootedGameTest : public RootTest {
protected:
    // stars: level number -> stars of its last completion.
    void Boot(int unlockedLevel, const std::map<int, int>& stars = {}) {
        // A running game goes first: whatever it saves on its way out must not mask the new state.
        root.reset();
        prefs().SetInt("play", 4);
        MarkDailyRewardTaken();
        prefs().SetInt("unlock", unlockedLevel);
        for (auto [level, count] : stars) prefs().SetInt("StarOfLevel" + std::to_string(level - 1), count);
        StartRoot();
        RunStartup(900);
        ASSERT_NE(GUIManager::Instance(), nullptr);
        ASSERT_EQ(GUIManager::Instance()->CurrentPanel(), Panels::Menu);
        // The menu's buttons come in over its first two seconds.
        Seconds(2.2);
    }
    void Seconds(double s) {
        for (int i = 0; i < static_cast<int>(s * 60.0 + 0.5); ++i) Frame();
    }
    engine::GameObject* Node(const std::string& path) { return engine::ui::FindPath(game(), path); }
    // The texts of the notices on screen now.
    std::vector<std::string> Notices() {
        std::vector<std::string> texts;
        auto* pool = UIAlertManager::pool();
        if (!pool) return texts;
        std::vector<UIAlert*> alerts;
        engine::ui::FindAllInChildren(pool->gameObject(), alerts);
        for (auto* a : alerts) {
            if (a->gameObject().activeInHierarchy() && a->AlertText) texts.push_back(a->AlertText->text);
        }
        return texts;
    }
    // The text of the dialog box open now; empty when none is.
    std::string OpenDialogText() {
        std::vector<UIDialogBox*> boxes;
        if (auto* dialogs = Node("UIManager/Dialogs")) engine::ui::FindAllInChildren(*dialogs, boxes);
        for (auto* box : boxes) {
            if (box->IsOpen() && box->DialogText) return box->DialogText->text;
        }
        return "";
    }
};

}  // namespace testsupport
