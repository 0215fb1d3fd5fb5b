/*
 * Boots the game and plays the daily wheel through taps, then checks screen, managers and stored
 * keys against each other. A test seeds preferences before the boot, opens the wheel from the
 * menu, lets frames pass and compares a snapshot of the holdings taken before the spin with one
 * taken after. The drawn segment is read from the manager's owed spin right after the tap, so the
 * expected gift follows the draw instead of a fixed outcome. The kill test replaces the installed
 * preference store with one that keeps committed values apart, so a restart sees just what had
 * been written.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ads/AdManager.hpp"
#include "core/Perk.hpp"
#include "core/PerkManager.hpp"
#include "engine/MemoryPreferenceStore.hpp"
#include "engine/ui/Components.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/RectTransform.hpp"
#include "persistence/DataStore.hpp"
#include "persistence/Player.hpp"
#include "persistence/SecureValue.hpp"
#include "progression/DailyWheelManager.hpp"
#include "progression/UIDailyWheelWindow.hpp"
#include "tests/support/BootedGame.hpp"
#include "ui/Strings.hpp"
#include "ui/UIBigReward.hpp"
#include "ui/UIDialogBox.hpp"
#include "ui/UIMenuPanel.hpp"

using engine::ui::EventSystem;

namespace {

// Ends in a slash, so the path of a child is appended as it stands.
constexpr const char* kWheel = "GameUI/Panels/DailyWheel/";

// What a wheel gift can add to.
struct Holdings {
    // Snapshots and expected values fill these by position, so the order coins, hint, shuffle,
    // undo, tickets must stay.
    int coins = 0, hint = 0, shuffle = 0, undo = 0, tickets = 0;
    friend bool operator==(const Holdings&, const Holdings&) = default;
};

// GoogleTest picks this up when a comparison of two holdings fails; without it the message would
// show raw bytes.
std::ostream& operator<<(std::ostream& out, const Holdings& h) {
    return out << "{coins " << h.coins << ", hint " << h.hint << ", shuffle " << h.shuffle << ", undo " << h.undo
               << ", tickets " << h.tickets << "}";
}

// A missing manager or perk gives -1, which cannot be mistaken for a perk with no charges left.
int Charges(PerksType type) {
    const Perk* perk = PerkManager::Instance() ? PerkManager::Instance()->GetPerkWithType(type) : nullptr;
    return perk ? perk->ChargeCount() : -1;
}

// Reads the live managers, so a game must be booted. The result is plain numbers and stays usable
// after that game is gone.
Holdings Held() {
    return {Player::Instance()->Coin(), Charges(PerksType::Hint), Charges(PerksType::Shuffle), Charges(PerksType::Undo),
            DailyWheelManager::Instance()->WheelTickets()};
}

// The holdings once the gift of a segment is paid on top of these.
Holdings With(Holdings h, int segment) {
    // A segment of -1 turns into a huge index, for which at() throws, so a spin that was never
    // drawn cannot pass as a gift. The holdings came in by value, so the caller's snapshot is left
    // as it was.
    const Reward& gift = DailyWheelManager::Instance()->DailyGifts.at(static_cast<std::size_t>(segment)).Reward;
    switch (gift.TypeOfGift) {
        case RewardType::Coin: h.coins += gift.Amount; break;
        case RewardType::Hint: h.hint += gift.Amount; break;
        case RewardType::Shuffle: h.shuffle += gift.Amount; break;
        case RewardType::Undo: h.undo += gift.Amount; break;
        case RewardType::WheelTicket: h.tickets += gift.Amount; break;
        // ADD_FAILURE marks the test as failed but lets it run on, with the holdings returned
        // unchanged. A new kind of gift on the wheel needs a case of its own here.
        default: ADD_FAILURE() << "the wheel holds a gift these tests do not count";
    }
    return h;
}

// Only what was committed outlives a kill: the store a killed game leaves behind,
// and a fresh one over it for the next start.
class KillableStore : public engine::MemoryPreferenceStore {
public:
    // Filled by Commit and carried over by AfterAKill. A value that was set but never committed is
    // absent here, and so is lost with the game.
    std::map<std::string, engine::PrefValue> disk;

    // This store is left untouched. The next one gets the committed values both as its loaded
    // values and as its own disk, so a second kill before any new write still finds them.
    std::unique_ptr<KillableStore> AfterAKill() const {
        auto next = std::make_unique<KillableStore>();
        for (const auto& [key, value] : disk) next->LoadValue(key, value);
        next->disk = disk;
        return next;
    }

protected:
    // Receives changed keys, not the whole store, so the rest of disk stays. A change without a
    // value is a deletion and takes the key away.
    bool Commit(const std::vector<engine::PrefChange>& changes) override {
        for (const auto& change : changes) {
            if (change.value) {
                disk[change.key] = *change.value;
            } else {
                disk.erase(change.key);
            }
        }
        return true;
    }
};

// The wheel opened from the menu and used through taps, as a player does.
class WheelPanelTest : public testsupport::BootedGameTest {
protected:
    bool Tap(const std::string& path) { return EventSystem::TapPath(game(), path); }
    // A path that leads nowhere counts as not shown, and so does a node that is active itself but
    // sits under a hidden parent.
    bool Shown(const std::string& path) {
        auto* node = Node(path);
        return node && node->activeInHierarchy();
    }
    // The path must lead to a node with a Text component; for one that may be absent, ask Shown
    // first.
    std::string Text(const std::string& path) { return Node(path)->GetComponent<engine::ui::Text>()->text; }
    UIDailyWheelWindow& Panel() { return *UIDailyWheelWindow::Instance(); }
    float Rotation(const std::string& path) { return Node(path)->GetComponent<engine::ui::RectTransform>()->rotation; }

    // The tickets go into the store before the boot, so that the starting game finds them. They
    // are kept in SecureInt's form, not as a plain number.
    void BootWithTickets(int level, int tickets) {
        prefs().SetInt("WheelTicket", SecureInt::Encrypt(tickets));
        Boot(level);
    }
    // A failed ASSERT in a helper leaves the helper, not the test that called it; the test carries
    // on with the failure recorded.
    void OpenWheel() {
        ASSERT_TRUE(Tap("GameUI/Panels/Menu/Features/DailyWheel"));
        Seconds(1.0);
        ASSERT_EQ(GUIManager::Instance()->CurrentPanel(), Panels::DailyWheel);
    }
    // The angle of a segment's own middle on screen, 0 straight up under the arrow.
    float ScreenAngleOf(int segment) {
        // The segment hangs under the wheel, so its angle on screen is the wheel's turn plus its
        // own: a wheel at 90 and a segment at 270 add up to 360, which is straight up.
        const float turned = Rotation(std::string(kWheel) + "Wheel") +
                             Rotation(std::string(kWheel) + "Wheel/Segment" + std::to_string(segment));
        // fmod keeps the sign of its operand, so one full turn is added before the second call:
        // 725 becomes 5, and -90 becomes 270.
        return std::fmod(std::fmod(turned, 360.0f) + 360.0f, 360.0f);
    }
    // Plays the rewarded video on screen to its end and closes it.
    void WatchToTheEnd() {
        // Waits at most 480 frames for the close button, so a video that never ends fails the
        // assertion below instead of hanging the test.
        for (int i = 0; i < 60 * 8 && !Shown("AdPlayback/Video/Close"); ++i) Frame();
        ASSERT_TRUE(Shown("AdPlayback/Video/Close"));
        ASSERT_TRUE(Tap("AdPlayback/Video/Close"));
        Frame();
    }
    std::vector<std::string> Dialogs() {
        std::vector<std::string> texts;
        for (const auto& object : game().objects()) {
            // An object can be destroyed and still be listed, and a dialog can exist while hidden;
            // neither counts as on screen.
            if (object->destroyed() || !object->activeInHierarchy()) continue;
            auto* box = object->GetComponent<UIDialogBox>();
            if (box && box->DialogText) texts.push_back(box->DialogText->text);
        }
        return texts;
    }
};

// Level 21 has the wheel open, where level 20 does not. Two tickets leave one in hand during the
// spin, so a refused second tap is due to the turning wheel and not to an empty purse.
TEST_F(WheelPanelTest, ATicketSpinTurnsTheWheelOntoTheDrawnSegmentAndPaysItsGiftOnce) {
    BootWithTickets(21, 2);
    OpenWheel();
    const auto& gifts = DailyWheelManager::Instance()->DailyGifts;
    ASSERT_EQ(gifts.size(), 8u);
    for (std::size_t i = 0; i < gifts.size(); ++i) {
        const std::string at = std::string(kWheel) + "Wheel/Segment" + std::to_string(i) + "/Gift/";
        EXPECT_EQ(Text(at + "Amount"), std::to_string(gifts[i].Reward.Amount)) << i;
        EXPECT_EQ(Node(at + "Icon")->GetComponent<engine::ui::Image>()->picture, gifts[i].Icon) << i;
        // The mark needs an amount strictly above kBestAward; a gift of exactly that amount goes
        // without.
        EXPECT_EQ(Shown(at + "Best"), gifts[i].Reward.Amount > UIFurtuneWheelPart::kBestAward) << i;
    }
    EXPECT_EQ(Text(std::string(kWheel) + "Buttons/Ticket/Count"), "2");

    std::vector<std::pair<int, int>> ticketChanges;
    // The new count comes first and the old one second, so spending one of two tickets arrives as
    // {1, 2}.
    auto tickets = DailyWheelManager::OnTicketChanged.Subscribe([&](int now, int old) { ticketChanges.push_back({now, old}); });
    // Addresses are kept, not copies, so the test can tell that the event hands out the manager's
    // own gift object.
    std::vector<const DailyGift*> won;
    auto rotated = DailyWheelManager::OnWheelRotated.Subscribe([&](DailyGift& gift) { won.push_back(&gift); });
    const Holdings before = Held();

    ASSERT_TRUE(Tap(std::string(kWheel) + "Buttons/Ticket"));
    // The segment is settled at the tap, before the wheel has moved. It stays owed until the gift
    // is paid, and -1 means nothing is owed.
    const int drawn = DailyWheelManager::Instance()->OwedSpin();
    ASSERT_GE(drawn, 0);
    EXPECT_EQ(ticketChanges, (std::vector<std::pair<int, int>>{{1, 2}}));
    EXPECT_EQ(Text(std::string(kWheel) + "Buttons/Ticket/Count"), "1");

    // While it turns, nothing else is taken: not the ticket again, not the header, not the back key.
    Seconds(1.0);
    EXPECT_TRUE(Panel().Spinning());
    EXPECT_FALSE(Tap(std::string(kWheel) + "Buttons/Ticket"));
    // Whether this tap lands does not matter, so its result is dropped; what counts is that the
    // panel is still the wheel a second later.
    Tap("GameUI/Header/Back");
    PressBack();
    Seconds(1.0);
    EXPECT_EQ(GUIManager::Instance()->CurrentPanel(), Panels::DailyWheel);
    EXPECT_EQ(DailyWheelManager::Instance()->WheelTickets(), 1);
    EXPECT_TRUE(won.empty()) << "the gift waits for the wheel to stop";
    EXPECT_GT(Panel().WheelAngle(), 360.0f);
    // The wheel makes five full turns, 1800 degrees, on top of the rest angle of the drawn
    // segment. Two seconds in, it must be past the first turn and short of that end.
    EXPECT_LT(Panel().WheelAngle(), UIDailyWheelWindow::RestAngle(drawn) + 1800.0f);

    Seconds(3.0);
    EXPECT_FALSE(Panel().Spinning());
    EXPECT_FLOAT_EQ(Panel().WheelAngle(), UIDailyWheelWindow::RestAngle(drawn) + 1800.0f);
    EXPECT_NEAR(ScreenAngleOf(drawn), 0.0f, 0.01f) << "the drawn segment stops under the arrow";
    ASSERT_EQ(won.size(), 1u);
    EXPECT_EQ(won[0], &gifts[static_cast<std::size_t>(drawn)]);
    // The 1 is what is left of two tickets after paying for the spin. The gift goes on top, so if
    // the drawn segment gives one ticket the expected count is 2.
    EXPECT_EQ(Held(), With({before.coins, before.hint, before.shuffle, before.undo, 1}, drawn));
    EXPECT_TRUE(UIBigReward::Instance()->InProgress() || UIBigReward::Instance()->QueuedCount() > 0)
        << "the gift is shown";
    EXPECT_EQ(DailyWheelManager::Instance()->OwedSpin(), -1);

    // Nothing more is paid later, and the header's back leads home.
    const Holdings paid = Held();
    Seconds(6.0);
    EXPECT_EQ(Held(), paid);
    EXPECT_EQ(won.size(), 1u);
    ASSERT_TRUE(Tap("GameUI/Header/Back"));
    Seconds(1.0);
    EXPECT_EQ(GUIManager::Instance()->CurrentPanel(), Panels::Menu);
}

TEST_F(WheelPanelTest, WithoutATicketTheSpinSaysSoAndTheBackKeyLeaves) {
    BootWithTickets(21, 0);
    OpenWheel();
    EXPECT_TRUE(Shown(std::string(kWheel) + "Buttons/Ticket/Lock"));
    const Holdings before = Held();
    // The lock does not stop the button from taking a tap; the tap is answered with a notice
    // instead of a spin.
    ASSERT_TRUE(Tap(std::string(kWheel) + "Buttons/Ticket"));
    Seconds(0.2);
    EXPECT_EQ(Notices(), (std::vector<std::string>{Strings::Get("alert.no_ticket")}));
    EXPECT_FALSE(Panel().Spinning());
    // Longer than a spin lasts, so a gift paid late would show up in the holdings.
    Seconds(5.0);
    EXPECT_EQ(Held(), before);
    PressBack();
    Seconds(1.0);
    EXPECT_EQ(GUIManager::Instance()->CurrentPanel(), Panels::Menu);
}

TEST_F(WheelPanelTest, ThreeVideosADayEachSpinTheWheelTheFourthIsRefusedAndTheNextDayBringsThreeMore) {
    Boot(21);
    OpenWheel();
    const std::string video = std::string(kWheel) + "Buttons/Video";
    int spins = 0;
    auto rotated = DailyWheelManager::OnWheelRotated.Subscribe([&](DailyGift&) { ++spins; });
    for (int watched = 0; watched < 3; ++watched) {
        // The label counts down 3, 2, 1 while watched goes 0, 1, 2.
        EXPECT_EQ(Text(std::string(kWheel) + "VideoLeft/Label"),
                  Strings::Format("wheel.videos_left", {std::to_string(3 - watched), "3"}));
        // Asked for as the wheel opened (and again after each spin), it is ready half a second later.
        Seconds(1.0);
        ASSERT_FALSE(Shown(video + "/Lock")) << "video " << watched;
        ASSERT_TRUE(Tap(video));
        WatchToTheEnd();
        EXPECT_TRUE(Panel().Spinning()) << "video " << watched;
        Seconds(5.0);
        EXPECT_EQ(spins, watched + 1);
        // The gift's banner, tapped away.
        for (int i = 0; i < 60 * 4 && UIBigReward::Instance()->InProgress(); ++i) Frame();
    }
    EXPECT_FALSE(Shown(std::string(kWheel) + "VideoLeft")) << "no video left today";
    EXPECT_TRUE(Shown(video + "/Lock"));
    ASSERT_TRUE(Tap(video));
    Seconds(0.2);
    EXPECT_EQ(Notices(), (std::vector<std::string>{Strings::Get("alert.ad_today_over")}));
    Seconds(6.0);
    EXPECT_EQ(spins, 3);
    EXPECT_FALSE(Shown("AdPlayback/Video"));

    // The count is kept: a start later the same day still has none; the next day has three.
    wallClock.Advance(3600);
    // Boots over the same preferences with the clock an hour on, so the used-up count has to come
    // from the store and not from memory.
    Boot(21);
    OpenWheel();
    EXPECT_FALSE(Shown(std::string(kWheel) + "VideoLeft"));
    ASSERT_TRUE(Tap(video));
    Seconds(0.2);
    EXPECT_EQ(Notices(), (std::vector<std::string>{Strings::Get("alert.ad_today_over")}));
    wallClock.Advance(86400);
    Boot(21);
    OpenWheel();
    EXPECT_EQ(Text(std::string(kWheel) + "VideoLeft/Label"), Strings::Format("wheel.videos_left", {"3", "3"}));
    int nextDay = 0;
    // Counts from zero again, so the first day's three spins cannot stand in for the one expected
    // now.
    auto again = DailyWheelManager::OnWheelRotated.Subscribe([&](DailyGift&) { ++nextDay; });
    Seconds(1.0);
    ASSERT_TRUE(Tap(video));
    WatchToTheEnd();
    Seconds(5.0);
    EXPECT_EQ(nextDay, 1);
}

TEST_F(WheelPanelTest, AVideoLeftBeforeItsEndSaysTheWheelWillNotTurn) {
    dataDir = std::filesystem::path(::testing::TempDir()) / "wheel-skip";
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    {
        // The inner block closes the stream, so the setting is in the file before the boot below.
        std::ofstream settings(dataDir / "ads-sim.txt");
        settings << "skip=1\n";
    }
    Boot(21);
    OpenWheel();
    int spins = 0;
    auto rotated = DailyWheelManager::OnWheelRotated.Subscribe([&](DailyGift&) { ++spins; });
    Seconds(1.0);
    ASSERT_TRUE(Tap(std::string(kWheel) + "Buttons/Video"));
    Seconds(8.0);
    EXPECT_EQ(Dialogs(), (std::vector<std::string>{Strings::Get("dialog.wheel_video_not_watched")}));
    EXPECT_EQ(spins, 0);
    EXPECT_FALSE(Panel().Spinning());
    // A video left early still uses up one of the day's three, though it earns no spin.
    EXPECT_EQ(Text(std::string(kWheel) + "VideoLeft/Label"), Strings::Format("wheel.videos_left", {"2", "3"}));
    std::filesystem::remove_all(dataDir);
}

TEST_F(WheelPanelTest, AGameKilledWhileTheWheelTurnsHasSpentTheTicketAndGetsTheGiftOnceAtItsNextStart) {
    auto owned = std::make_unique<KillableStore>();
    // Install takes ownership of the store, so a plain pointer is kept to look at its disk
    // afterwards.
    KillableStore* store = owned.get();
    // The fixture's own store is set aside here and put back at the end.
    auto fixtureStore = engine::PlayerPrefs::Uninstall();
    engine::PlayerPrefs::Install(std::move(owned));
    auto start = [&](std::unique_ptr<KillableStore> next) {
        // The caller has already built the next store from disk, so whatever the old game writes
        // while closing goes to the old store and is lost, as it would be in a kill. The game must
        // be gone before its store is replaced.
        root.reset();
        // Taken before the move below, which leaves next empty.
        store = next.get();
        engine::PlayerPrefs::Install(std::move(next));
        StartRoot();
        ASSERT_TRUE(RunStartup(900));
        Seconds(2.2);
    };
    engine::PlayerPrefs::SetInt("play", 4);
    engine::PlayerPrefs::SetInt("unlock", 21);
    engine::PlayerPrefs::SetInt("WheelTicket", SecureInt::Encrypt(1));
    MarkDailyRewardTaken();
    // The first start is built from disk as well, so the seeds have to be committed to reach it.
    ASSERT_TRUE(engine::PlayerPrefs::Save());
    start(store->AfterAKill());
    // What this start holds, as it was written.
    ASSERT_TRUE(engine::PlayerPrefs::Save());
    // Taken after the start and not from the seeds, so anything the start itself hands out is part
    // of the baseline.
    const Holdings before = Held();

    OpenWheel();
    ASSERT_TRUE(Tap(std::string(kWheel) + "Buttons/Ticket"));
    const int drawn = DailyWheelManager::Instance()->OwedSpin();
    ASSERT_GE(drawn, 0);
    Seconds(1.5);
    ASSERT_TRUE(Panel().Spinning());

    // Killed mid-turn: the ticket is spent on disk and the segment owed.
    start(store->AfterAKill());
    // The single seeded ticket was spent at the tap, hence 0 before the gift is added. A gift of
    // tickets would raise it again.
    const Holdings paidOnce = With({before.coins, before.hint, before.shuffle, before.undo, 0}, drawn);
    EXPECT_EQ(Held(), paidOnce);
    EXPECT_EQ(DailyWheelManager::Instance()->OwedSpin(), -1);
    EXPECT_EQ(store->disk.count(DailyWheelManager::kOwedSpinKey), 0u) << "paid and forgotten in one write";

    // Killed again at once: nothing is paid a second time.
    start(store->AfterAKill());
    EXPECT_EQ(Held(), paidOnce);

    // A spin left to stop is on disk paid, with nothing owed.
    const int tickets = DailyWheelManager::Instance()->WheelTickets();
    // This is the ticket the second spin uses up, so the expected count returns to the one noted
    // just before, whatever the first gift was: 0 becomes 1, then 0 again.
    DailyWheelManager::Instance()->AddTicket(1);
    ASSERT_TRUE(engine::PlayerPrefs::Save());
    const Holdings beforeSecond = Held();
    OpenWheel();
    ASSERT_TRUE(Tap(std::string(kWheel) + "Buttons/Ticket"));
    const int second = DailyWheelManager::Instance()->OwedSpin();
    ASSERT_GE(second, 0);
    Seconds(5.0);
    ASSERT_FALSE(Panel().Spinning());
    // The test saves nothing after the second spin, so what survives here was committed by the
    // game itself.
    start(store->AfterAKill());
    EXPECT_EQ(Held(), With({beforeSecond.coins, beforeSecond.hint, beforeSecond.shuffle, beforeSecond.undo, tickets},
                           second));
    // The game on the test's store is closed first; then the fixture gets back the store it
    // started with.
    root.reset();
    engine::PlayerPrefs::Install(std::move(fixtureStore));
}

TEST_F(WheelPanelTest, TheMenuBadgesTellOfAWaitingTicketOrTheDaysVideos) {
    struct Case {
        const char* what;
        int level, tickets;
        bool ticketBadge, videoBadge;
    };
    // A waiting ticket takes precedence: the first case expects no video badge although no video
    // has been watched. At level 20 even three tickets raise neither badge.
    const Case cases[] = {
        {"a ticket waits", 21, 1, true, false},
        {"no ticket, the day's videos wait", 21, 0, false, true},
        {"the wheel still closed", 20, 3, false, false},
    };
    for (const Case& c : cases) {
        BootWithTickets(c.level, c.tickets);
        // Looked up again after each boot, since the panel belongs to the game that was just
        // started.
        UIMenuPanel& menu = *engine::ui::FindPath(game(), "GameUI/Panels/Menu")->GetComponent<UIMenuPanel>();
        EXPECT_EQ(menu.DailyWheelAvailableAlert->activeSelf(), c.ticketBadge) << c.what;
        EXPECT_EQ(menu.DailyAvailableVideoAlert->activeSelf(), c.videoBadge) << c.what;
    }
    // With the day's videos used, nothing calls.
    prefs().SetInt("DailyWheel", 3);
    // The count of watched videos holds for the day of this time stamp, so the stamp is set to now
    // for the three to count as today's.
    prefs().SetInt(AdManager::kVideoWatchedTimeKey, static_cast<int>(wallClock.LocalEpochSeconds()));
    BootWithTickets(21, 0);
    UIMenuPanel& menu = *engine::ui::FindPath(game(), "GameUI/Panels/Menu")->GetComponent<UIMenuPanel>();
    EXPECT_FALSE(menu.DailyAvailableVideoAlert->activeSelf());
}

}  // namespace
