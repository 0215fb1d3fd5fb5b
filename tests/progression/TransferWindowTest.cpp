#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/PreferenceStore.hpp"
#include "engine/ui/Components.hpp"
#include "engine/ui/EventSystem.hpp"
#include "persistence/Player.hpp"
#include "persistence/TransferCode.hpp"
#include "tests/support/BootedGame.hpp"
#include "ui/Strings.hpp"

using engine::ui::EventSystem;

namespace {

constexpr const char* kTransfer = "GameUI/Windows/TransferWindow/Frame/";

// The transfer window as a player reaches it: the menu's gear, then its button in the settings.
class TransferWindowTest : public testsupport::BootedGameTest {
protected:
    bool Tap(const std::string& path) { return EventSystem::TapPath(game(), path); }
    void OpenTransfer() {
        ASSERT_TRUE(Tap("GameUI/Panels/Menu/Setting"));
        Seconds(1.0);
        ASSERT_TRUE(Tap("GameUI/Windows/SettingWindow/Frame/Transfer"));
        Seconds(1.0);
        ASSERT_TRUE(Node(std::string(kTransfer) + "ShowSide")->activeInHierarchy());
    }
    std::string Text(const std::string& path) { return Node(path)->GetComponent<engine::ui::Text>()->text; }
    int Level() { return Player::Instance()->UnlockedLevel(); }
    int Coins() { return Player::Instance()->Coin(); }
};

// One device shows its code; another types it key by key, is asked, takes the
// progress over, and can put its own back once.
TEST_F(TransferWindowTest, ACodeShownOnOneDeviceAndTypedOnAnotherMovesTheProgressAndCanBeUndone) {
    Boot(30);
    Player::Instance()->AddCoin(480, false);
    const int coins = Coins();
    OpenTransfer();
    const std::string code = Text(std::string(kTransfer) + "ShowSide/Code/Text");
    EXPECT_EQ(code, TransferCode::Export(engine::PlayerPrefs::Store())) << "the code of what is saved now";
    EXPECT_EQ(Text(std::string(kTransfer) + "ShowSide/Summary"),
              Strings::Format("transfer.summary", {"30", std::to_string(coins)}));

    // Another device: a player at level 5 with nothing else.
    prefs().DeleteAll();
    Boot(5);
    const int ownCoins = Coins();
    OpenTransfer();
    ASSERT_TRUE(Tap(std::string(kTransfer) + "Tabs/Type"));
    Seconds(0.3);
    EXPECT_FALSE(Node(std::string(kTransfer) + "TypeSide/Undo")->activeSelf()) << "nothing to undo yet";
    for (char c : code) {
        if (c == '-') continue;  // the groups' dashes are there to read by; the keys have none
        ASSERT_TRUE(Tap(std::string(kTransfer) + "TypeSide/Keypad/Keys/Key" + c)) << c;
    }
    ASSERT_TRUE(Tap(std::string(kTransfer) + "TypeSide/TakeOver"));
    Seconds(0.5);
    EXPECT_EQ(OpenDialogText(), Strings::Format("transfer.confirm", {"30", std::to_string(coins), "5",
                                                                       std::to_string(ownCoins)}));
    EXPECT_EQ(Level(), 5) << "nothing is taken before the player says yes";
    ASSERT_TRUE(Tap("UIManager/Dialogs/DialogBox(Clone)/Box/Ok"));
    Seconds(3.0);
    EXPECT_EQ(Level(), 30);
    EXPECT_EQ(Coins(), coins);

    // Once, the progress it replaced comes back.
    OpenTransfer();
    ASSERT_TRUE(Tap(std::string(kTransfer) + "Tabs/Type"));
    Seconds(0.3);
    ASSERT_TRUE(Node(std::string(kTransfer) + "TypeSide/Undo")->activeSelf());
    ASSERT_TRUE(Tap(std::string(kTransfer) + "TypeSide/Undo"));
    Seconds(3.0);
    EXPECT_EQ(Level(), 5);
    EXPECT_EQ(Coins(), ownCoins);
}

// A code with one character typed wrong is refused with a notice, and nothing changes.
TEST_F(TransferWindowTest, AMistypedCodeIsRefusedAndTheProgressStays) {
    Boot(30);
    std::string code = TransferCode::Export(engine::PlayerPrefs::Store());
    std::erase(code, '-');
    code[code.size() / 2] = code[code.size() / 2] == 'A' ? 'B' : 'A';
    prefs().DeleteAll();
    Boot(5);
    OpenTransfer();
    ASSERT_TRUE(Tap(std::string(kTransfer) + "Tabs/Type"));
    Seconds(0.3);
    for (char c : code) ASSERT_TRUE(Tap(std::string(kTransfer) + "TypeSide/Keypad/Keys/Key" + c)) << c;
    ASSERT_TRUE(Tap(std::string(kTransfer) + "TypeSide/TakeOver"));
    Seconds(0.5);
    EXPECT_EQ(OpenDialogText(), "") << "no question for a code that does not hold";
    const auto notices = Notices();
    EXPECT_NE(std::find(notices.begin(), notices.end(), Strings::Get("transfer.refused.damaged")), notices.end());
    EXPECT_EQ(Level(), 5);
}

}  // namespace
