/*
 * Runs the whole game over a preference store that is damaged or cannot save, and checks which
 * dialogs the player gets. The condition is either real, from a file with a broken header, or set
 * on the in-memory store; it must be in place before StartRoot() unless the test is about a change
 * during play. Expected texts are built from the same string keys the game uses. Each test closes
 * the dialogs or runs further save passes to show when a notice appears and that it is not
 * repeated.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Components.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/RectTransform.hpp"
#include "persistence/DataStore.hpp"
#include "persistence/Player.hpp"
#include "platform/sqlite/SqlitePreferenceStore.hpp"
#include "tests/platform/StoreTestSupport.hpp"
#include "tests/support/RootFixture.hpp"
#include "ui/Strings.hpp"
#include "ui/UIDialogBox.hpp"
#include "ui/UIManager.hpp"

namespace {

namespace fs = std::filesystem;
using Saving = engine::PreferenceStoreCondition::Saving;

// The real game over a store in some condition: what the player sees.
class SavedDataNoticeTest : public testsupport::RootTest {
protected:
    // Gives an empty list while there is no UI or dialog manager, so it can be called at any stage
    // of the start.
    std::vector<UIDialogBox*> OpenDialogs() {
        std::vector<UIDialogBox*> open;
        auto* ui = UIManager::Instance();
        if (!ui || !ui->DialogManager) return open;
        for (UIDialogBox* box : ui->DialogManager->boxes()) {
            if (box->IsOpen()) open.push_back(box);
        }
        return open;
    }
    std::vector<std::string> OpenTexts() {
        std::vector<std::string> texts;
        for (UIDialogBox* box : OpenDialogs()) texts.push_back(box->DialogText->text);
        return texts;
    }
    // A tap on the box's OK button, as the player gives it.
    void TapOk(UIDialogBox& box) {
        // Goes through the event system at the button's centre instead of calling the handler, so
        // the button also has to be reachable on the screen.
        const auto centre = box.OkButton->GetComponent<engine::ui::RectTransform>()->WorldRect().Center();
        EXPECT_TRUE(engine::ui::EventSystem::Tap(game(), centre));
    }
};

TEST_F(SavedDataNoticeTest, ADamagedStoreIsToldOnceWithWhatCameBackAndWhereTheCopyLies) {
    // The process id keeps test processes running side by side out of each other's files; anything
    // left by an earlier run is removed first.
    const fs::path dir = fs::temp_directory_path() / ("doranik-notice-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / "prefs.db";
    {
        // The inner scope closes the database before its bytes are read and changed below.
        auto store = platform::SqlitePreferenceStore::Open(file);
        store->SetInt("play", 5);
        store->SetInt("coin", 740);
        store->SetInt("unlock", 23);
        for (int i = 0; i < 22; ++i) store->SetInt("StarOfLevel" + std::to_string(i), 3);
        ASSERT_TRUE(store->Save());
    }
    // Removes the last good copy so that it cannot be the source of the recovered values.
    fs::remove(platform::SqlitePreferenceStore::LastGoodCopyOf(file));
    std::string bytes = storetest::ReadBytes(file);
    // One bit turns the "i" of the header into "y". The rest of the file is unchanged, so the
    // saved rows are still there to recover.
    bytes[3] = static_cast<char>(bytes[3] ^ 0x10);  // "SQLite format 3" no more: not a database
    storetest::WriteBytes(file, bytes);

    auto store = platform::SqlitePreferenceStore::Open(file);
    // Read now, because the store is moved into PlayerPrefs below and this pointer is empty
    // afterwards.
    const fs::path aside = store->MovedAsideFile();
    ASSERT_FALSE(aside.empty());
    engine::PlayerPrefs::Install(std::move(store));
    StartRoot();
    Frame();
    const std::string expected = Strings::Format("store.damaged", {"23", "740", aside.filename().string()});
    EXPECT_EQ(OpenTexts(), std::vector<std::string>{expected});
    EXPECT_NE(expected.find(aside.filename().string()), std::string::npos) << "where the copy lies";

    // It stays up over the start-up screen's hand-over, until the player closes it.
    ASSERT_TRUE(RunStartup(900));
    // Has to stop on failure, since the next line takes the front of the list.
    ASSERT_EQ(OpenDialogs().size(), 1u);
    TapOk(*OpenDialogs().front());
    EXPECT_TRUE(OpenDialogs().empty());
    // A further save pass and 120 frames give the notice the chance to come back.
    root->dataStore()->SaveDatas();
    for (int i = 0; i < 120; ++i) Frame();
    EXPECT_TRUE(OpenDialogs().empty()) << "told once";
    EXPECT_EQ(Player::Instance()->Coin(), 740);

    // The order matters: the game goes first, then the in-memory store replaces the file's store,
    // and only then is the folder deleted.
    root.reset();
    engine::PlayerPrefs::Install(std::make_unique<engine::MemoryPreferenceStore>());
    fs::remove_all(dir);
}

TEST_F(SavedDataNoticeTest, EachConditionOfSavingIsToldOnceWithItsOwnText) {
    struct Case {
        Saving saving;
        bool nothingRecovered;
        // The string keys of the expected dialogs, in the order they are listed as open: the
        // damage notice comes before the one about saving.
        std::vector<std::string> keys;
    };
    const Case cases[] = {
        {Saving::RetryLater, false, {"store.cannot_save"}},
        {Saving::ReadOnly, false, {"store.read_only"}},
        {Saving::NotKept, false, {"store.not_kept"}},
        {Saving::Fine, true, {"store.damaged_lost"}},
        {Saving::ReadOnly, true, {"store.damaged_lost", "store.read_only"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys.back());
        // Each row needs a new game, because the notices already given would otherwise hide those
        // of the next row.
        root.reset();
        engine::PreferenceStoreCondition condition;
        condition.saving = c.saving;
        if (c.nothingRecovered) {
            // A repair record with just the path filled in stands for a damaged file from which
            // nothing came back.
            condition.repair.emplace();
            condition.repair->movedAside = "/data/prefs.db.corrupt-x";
        }
        prefs().SetCondition(condition);
        StartRoot();
        Frame();
        std::vector<std::string> expected;
        for (const std::string& key : c.keys) {
            // The text names the file alone, without its folder: /data/prefs.db.corrupt-x is shown
            // as prefs.db.corrupt-x.
            expected.push_back(key == "store.damaged_lost" ? Strings::Format(key, {"prefs.db.corrupt-x"})
                                                           : Strings::Get(key));
        }
        EXPECT_EQ(OpenTexts(), expected);
        // OpenDialogs() returns its own list, so closing a box does not disturb this loop.
        for (UIDialogBox* box : OpenDialogs()) box->Ok_OnClick();
        root->dataStore()->SaveDatas();
        root->dataStore()->SaveDatas();
        EXPECT_TRUE(OpenDialogs().empty()) << "once, not at every save pass";
    }
    prefs().SetCondition({});
}

TEST_F(SavedDataNoticeTest, ASaveThatStartsFailingMidRunIsToldAfterThatPass) {
    StartRoot();
    ASSERT_TRUE(RunStartup(900));
    EXPECT_TRUE(OpenDialogs().empty()) << "nothing to tell while saving works";
    engine::PreferenceStoreCondition failing;
    failing.saving = Saving::RetryLater;
    prefs().SetCondition(failing);
    // One pass is enough and no frame follows: the condition is looked at again when the pass
    // ends, not just at the start of the game.
    root->dataStore()->SaveDatas();
    EXPECT_EQ(OpenTexts(), std::vector<std::string>{Strings::Get("store.cannot_save")});
    prefs().SetCondition({});
}

}  // namespace
