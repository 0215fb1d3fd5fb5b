#include <gtest/gtest.h>

#include <map>

#include "core/GamePlayManager.hpp"
#include "debug/DebugPanel.hpp"
#include "engine/ui/Components.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/UiTree.hpp"
#include "persistence/DataStore.hpp"
#include "persistence/Player.hpp"
#include "persistence/TransferCode.hpp"
#include "progression/AchivmnetAndQuestType.hpp"
#include "progression/DailyWheelManager.hpp"
#include "tests/core/LevelViewFixture.hpp"
#include "ui/GUIManager.hpp"
#include "ui/Strings.hpp"
#include "ui/UIKeypad.hpp"

namespace {

using engine::ui::EventSystem;
using Saved = std::map<std::string, engine::PrefValue>;

constexpr const char* kPanel = "GameUI/DebugPanel";

// The overlay of a development build over the real game; every command is a
// tap, and what it changed is read back from the saved keys of the player.
class DebugPanelTest : public testsupport::LevelViewTest {
protected:
    void SetUp() override {
        DebugPanel::sDevelopmentBuild = true;
        Boot();
        auto* node = engine::ui::FindPath(root->world(), kPanel);
        for (const auto& line : log.lines()) {
            if (line.level >= engine::LogLevel::Warning) ADD_FAILURE() << line.text;
        }
        ASSERT_NE(node, nullptr);
        panel = node->GetComponent<DebugPanel>();
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(Tap("Toggle"));
        ASSERT_TRUE(panel->IsListOn());
    }
    void TearDown() override {
        DebugPanel::sDevelopmentBuild = DebugPanel::kDevelopmentBuild;
        LevelViewTest::TearDown();
    }
    bool Tap(const std::string& path) { return EventSystem::TapPath(root->world(), std::string(kPanel) + "/" + path); }
    // What the player owns, less the quest and achievement counts: those follow
    // whatever the commands change, as they follow play.
    Saved Snapshot() {
        root->dataStore()->SaveDatas();
        Saved saved;
        for (auto& [key, value] : TransferCode::PlayerEntries(prefs())) {
            if (!IsCounter(key)) saved[key] = value;
        }
        return saved;
    }
    static bool IsCounter(const std::string& key) {
        if (key.rfind("Quest", 0) == 0) return true;
        const std::string action = key.size() > 3 && key.compare(key.size() - 3, 2, "P0") == 0
                                       ? key.substr(0, key.size() - 3)
                                       : key;
        return ParseAchivmnetAndQuestType(action).has_value();
    }
    // The keys whose values differ, with the new value.
    static Saved Changed(const Saved& before, const Saved& after) {
        Saved changed;
        for (const auto& [key, value] : after) {
            auto it = before.find(key);
            if (it == before.end() || it->second != value) changed[key] = value;
        }
        for (const auto& [key, value] : before) {
            if (!after.count(key)) changed[key] = std::string("(gone)");
        }
        return changed;
    }
    void ToMenu() {
        GUIManager::Instance()->OpenPanel(Panels::Menu, true);
        StepSeconds(2.0);
        ASSERT_EQ(GUIManager::Instance()->CurrentPanel(), Panels::Menu);
    }
    DebugPanel* panel = nullptr;
};

TEST_F(DebugPanelTest, EachCommandChangesWhatItSaysAndNothingElse) {
    const int coins = Player::Instance()->Coin();
    Saved before = Snapshot();
    ASSERT_TRUE(Tap("List/AddCoin"));
    EXPECT_EQ(Changed(before, Snapshot()), (Saved{{"coin", coins + 50}}));

    before = Snapshot();
    const int tickets = DailyWheelManager::Instance()->WheelTickets();
    ASSERT_TRUE(Tap("List/AddPerk"));
    // The wheel ticket goes to the wheel, saved masked: its stored number is not the count.
    Saved perks = Changed(before, Snapshot());
    EXPECT_EQ(perks.erase("WheelTicket"), 1u);
    EXPECT_EQ(perks, (Saved{{"Hint", 1}, {"Shuffle", 1}, {"Undo", 1}}));
    EXPECT_EQ(DailyWheelManager::Instance()->WheelTickets(), tickets + 1);

    // Outside the menu the level jump only says where it works.
    before = Snapshot();
    ASSERT_TRUE(Tap("List/Unlock"));
    EXPECT_EQ(ShownAlerts(), std::vector<std::string>{Strings::Get("debug.menu_only")});
    EXPECT_TRUE(Changed(before, Snapshot()).empty());

    before = Snapshot();
    ASSERT_TRUE(Tap("List/ShowVideo"));
    EXPECT_TRUE(Changed(before, Snapshot()).empty());

    // Solving the level on screen wins it as if played.
    ASSERT_EQ(GamePlayManager::Instance()->GameState(), StateOfGame::Game);
    before = Snapshot();
    ASSERT_TRUE(Tap("List/Solve"));
    EXPECT_EQ(GamePlayManager::Instance()->GameState(), StateOfGame::Complete);
    const Saved won = Changed(before, Snapshot());
    EXPECT_EQ(won.at("unlock"), engine::PrefValue{2});
    EXPECT_EQ(won.count("StarOfLevel0"), 1u);
    // The new stars are paid in the same save: their coins and the mark that they were cashed.
    for (const auto& [key, value] : won) {
        EXPECT_TRUE(key == "unlock" || key == "StarOfLevel0" || key == "ClaimedStarOfLevel0" || key == "coin") << key;
    }

    ToMenu();
    before = Snapshot();
    ASSERT_TRUE(Tap("List/Solve"));
    EXPECT_EQ(Changed(before, Snapshot()), (Saved{{"unlock", 3}})) << "skipping passes one level";
    EXPECT_NE(std::find(ShownAlerts().begin(), ShownAlerts().end(), Strings::Format("debug.skipped", {"2"})),
              ShownAlerts().end());
}

TEST_F(DebugPanelTest, TheLevelFieldTakesFourDigitsAndTheJumpUnlocksThem) {
    ToMenu();
    auto* field = engine::ui::FindPath(root->world(), std::string(kPanel) + "/List/Level/Field/Text")
                      ->GetComponent<engine::ui::Text>();
    auto* keypad = engine::ui::FindPath(root->world(), std::string(kPanel) + "/List/Level")->GetComponent<UIKeypad>();
    // Typed, tapped key by key: the field shows what the jump will use (a lone 0 becomes 1 at once).
    struct Case {
        std::string keys;
        std::string shown;
        int level;
    };
    for (const Case& c : {Case{"", "", 2120}, Case{"0", "1", 1}, Case{"15", "15", 15}, Case{"99999", "2120", 2120},
                          Case{"0042", "1042", 1042}, Case{"3000", "2120", 2120}}) {
        keypad->SetValue({});
        for (char k : c.keys) ASSERT_TRUE(Tap(std::string("List/Level/Keys/Key") + k));
        EXPECT_EQ(field->text, c.shown) << c.keys;
        EXPECT_EQ(panel->CurrentUnlock(), c.level) << c.keys;
    }
    // The filter holds for anything put into the field, not only the keys.
    EXPECT_EQ(panel->On_Unlock_ValueChanged("12a-3456789012345"), "1234");
    EXPECT_EQ(panel->CurrentUnlock(), 1234);

    keypad->SetValue({});
    for (char k : std::string("37")) ASSERT_TRUE(Tap(std::string("List/Level/Keys/Key") + k));
    ASSERT_TRUE(Tap("List/Level/Back"));
    EXPECT_EQ(field->text, "3");
    ASSERT_TRUE(Tap("List/Level/Keys/Key0"));
    const Saved before = Snapshot();
    ASSERT_TRUE(Tap("List/Unlock"));
    EXPECT_EQ(Changed(before, Snapshot()), (Saved{{"unlock", 30}}));
    EXPECT_EQ(Player::Instance()->UnlockedLevel(), 30);
}

TEST_F(DebugPanelTest, TheFrameRateShowsWhileTheListIsOpenAndHideRemovesTheOverlay) {
    auto* fps = engine::ui::FindPath(root->world(), std::string(kPanel) + "/List/FPS")->GetComponent<engine::ui::Text>();
    StepFrames(30, 1.0 / 60.0);
    EXPECT_EQ(fps->text, Strings::Format("debug.fps", {"60"}));
    StepFrames(120, 1.0 / 30.0);
    EXPECT_EQ(fps->text, Strings::Format("debug.fps", {"30"})) << "smoothed toward the new rate";
    ASSERT_TRUE(Tap("Toggle"));
    EXPECT_FALSE(panel->IsListOn());
    EXPECT_FALSE(engine::ui::FindPath(root->world(), std::string(kPanel) + "/List")->activeSelf());

    const Saved before = Snapshot();
    ASSERT_TRUE(Tap("Toggle"));
    ASSERT_TRUE(Tap("List/Hide"));
    StepFrames(5);
    ASSERT_TRUE(EventSystem::TapPath(root->world(), "UIManager/Dialogs/DialogBox(Clone)/Box/Ok"));
    StepFrames(5);
    EXPECT_FALSE(panel->gameObject().activeSelf());
    EXPECT_TRUE(Changed(before, Snapshot()).empty()) << "removed for this run only";
}

// Without the build option the overlay never shows.
using DebugPanelBuildTest = testsupport::LevelViewTest;
TEST_F(DebugPanelBuildTest, ShowsOnlyInADevelopmentBuild) {
    Boot();
    auto* node = engine::ui::FindPath(root->world(), kPanel);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->activeSelf(), DebugPanel::kDevelopmentBuild);
}

}  // namespace
