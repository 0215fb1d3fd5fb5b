/*
 * Plays levels to a win or a loss in the fully booted game and checks what follows: star filling
 * and payment, the praise word, the next, claim and retry buttons, the second chance after a loss,
 * and the pause window. Each test calls Boot first, which stores the starting preferences, runs
 * the world until loading is done and begins recording state and panel changes in one list. Time
 * passes only through Frame, so waits are counted in simulated seconds. Tests that go through
 * several cases destroy the root at the end of a round and boot again, unless the rounds are meant
 * to share one world.
 */
#include <gtest/gtest.h>

#include "ads/AdManager.hpp"

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "app/GameRoot.hpp"
#include "core/GUIEndLevel.hpp"
#include "core/GameManager.hpp"
#include "core/GamePlayManager.hpp"
#include "core/GameRules.hpp"
#include "core/LevelManager.hpp"
#include "core/StarCoin.hpp"
#include "core/UIHype.hpp"
#include "core/UILossWindow.hpp"
#include "core/UIPauseWindow.hpp"
#include "core/UIStar.hpp"
#include "engine/MemoryPreferenceStore.hpp"
#include "engine/ui/Components.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/UiTree.hpp"
#include "persistence/Player.hpp"
#include "persistence/Setting.hpp"
#include "presentation/FxManager.hpp"
#include "progression/GUIProgressBar.hpp"
#include "progression/ProgressGift.hpp"
#include "tests/support/RootFixture.hpp"
#include "ui/GUIManager.hpp"
#include "ui/Strings.hpp"
#include "ui/UIAlert.hpp"
#include "ui/UICounter.hpp"
#include "ui/UIDialogBox.hpp"
#include "ui/UIManager.hpp"

using engine::ui::EventSystem;
using engine::ui::FindPath;
using State = BlockCell::State;

namespace {

constexpr const char* kWindows = "GameUI/Windows/";

// The real composition root, booted past the start-up screen to the menu.
class EndLevelTest : public testsupport::RootTest {
protected:
    // Preferences are written before StartRoot so that the game finds them as it starts.
    // `unlocked` goes into the "unlock" key, which decides the level the next button leads to.
    void Boot(int unlocked = 1) {
        // Through the installed store: a test may install its own.
        engine::PlayerPrefs::SetInt("play", 4);
        MarkDailyRewardTaken();
        engine::PlayerPrefs::SetInt("unlock", unlocked);
        // These play the board themselves: a lesson would lie over it.
        for (const char* lesson : {"GamePlayTutorial", "HintTutorial", "ShuffleTutorial", "UndoTutorial"}) {
            engine::PlayerPrefs::SetInt(lesson, 1);
        }
        StartRoot();
        // 900 frames of 1/60 second give loading 15 simulated seconds. The instance is tested
        // first because it may not exist in the early frames.
        for (int i = 0; i < 900 && !(UIManager::Instance() && UIManager::Instance()->loadingDone()); ++i) Frame();
        ASSERT_TRUE(UIManager::Instance() && UIManager::Instance()->loadingDone());
        play = GamePlayManager::Instance();
        ASSERT_NE(play, nullptr);
        // Subscribing after loading keeps the start-up changes out of `events`. Both listeners
        // write to the same list, so a test can check the order of a state change against a panel
        // change.
        stateToken = GamePlayManager::OnGameStateChanged.Subscribe(
            [this](StateOfGame current, StateOfGame) { events.push_back(std::string("state ") + Name(current)); });
        panelToken = GUIManager::OnPanelChanged.Subscribe(
            [this](Panels, Panels current) { events.push_back(std::string("panel ") + PanelName(current)); });
    }
    static const char* Name(StateOfGame s) {
        // Indexed by the numeric value of StateOfGame, so the names must stay in the order of that
        // enum.
        static const char* const kNames[] = {"NoState", "Initialize", "Game", "Complete", "Loss", "Pause"};
        return kNames[static_cast<int>(s)];
    }
    // One step of the game: the clock moves first, then input is handled, then the world steps, so
    // a press is dealt with before the step of the same frame. `elapsed` adds up the same dt and
    // therefore matches what the game has lived through.
    void Frame(double dt = 1.0 / 60.0) {
        clock.Advance(dt);
        elapsed += dt;
        EventSystem::ProcessFrameInput(root->world());
        root->world().Step();
    }
    // Runs whole frames, so it can overshoot the requested time by up to one frame.
    void Seconds(double s) {
        const double end = elapsed + s;
        while (elapsed < end) Frame();
    }
    // Starts a level and gives it half a second to reach the Game state; the checks catch a deal
    // that did not take place or another level being chosen.
    void Start(int level) {
        LevelManager::Instance()->LoadLevel(level);
        play->StartTheGame();
        Seconds(0.5);
        ASSERT_EQ(play->GameState(), StateOfGame::Game);
        ASSERT_EQ(play->CurrentLevel->LevelNumber, level);
    }
    // Clears the board in one last match, with the star bar set so that it gives `stars`.
    void Win(int level, int stars) {
        Start(level);
        // Indexed by the wanted star count, 0 to 3. The values lie below what the final match
        // brings the bar to: for two stars it starts at 0.55, and the check at the end confirms
        // that the level really got two.
        const float kBarBefore[] = {0.0f, 0.3f, 0.55f, 0.8f};
        play->RemainingBar = kBarBefore[stars];
        // The whole board goes over in one call, so the level is complete as soon as the call
        // returns and no frame is needed in between.
        play->ChangeBlocksState(play->GetBlocks(State::InPuzzle), State::Solved);
        ASSERT_EQ(play->GameState(), StateOfGame::Complete);
        ASSERT_EQ(play->CurrentLevel->StarNumber(), stars);
    }
    GUIEndLevel& EndLevel() {
        return *FindPath(root->world(), std::string(kWindows) + "EndLevel")->GetComponent<GUIEndLevel>();
    }
    // Runs until the win window shows its buttons; the real time at which each star filled.
    std::vector<double> WaitForButtons() {
        // -1 marks a star that was not seen filling; real entries are times from `elapsed`, which
        // are not negative.
        std::vector<double> filledAt(3, -1.0);
        GUIEndLevel& window = EndLevel();
        // Gives up after 12 simulated seconds, so a window that gets stuck ends in a failed check
        // rather than an endless loop.
        for (int i = 0; i < 60 * 12 && !(window.IsOpen() && window.finished()); ++i) {
            Frame();
            // Stars are looked at only while the window is open, so whatever they showed before it
            // opened is not taken for a fill. The first frame in which a star is filled sets its
            // time.
            for (std::size_t s = 0; s < window.stars().size() && window.IsOpen(); ++s) {
                if (filledAt[s] < 0 && window.stars()[s]->filled()) filledAt[s] = elapsed;
            }
        }
        EXPECT_TRUE(window.IsOpen() && window.finished()) << "the win window never showed its buttons";
        return filledAt;
    }
    // True when the node and all its parents are active. A path that leads to no node counts as
    // hidden too.
    bool Shown(const std::string& path) {
        auto* node = FindPath(root->world(), std::string(kWindows) + path);
        return node && node->activeInHierarchy();
    }
    std::string NextLabel() {
        auto* node = FindPath(root->world(), std::string(kWindows) + "EndLevel/Frame/Next/Text");
        return node ? node->GetComponent<engine::ui::Text>()->text : "";
    }
    // Gives the text of the first open dialog, or an empty string when none is open, which the
    // next-button cases use to say that no dialog is expected.
    std::string DialogShown() {
        std::vector<UIDialogBox*> boxes;
        engine::ui::FindAllInChildren(*FindPath(root->world(), "UIManager/Dialogs"), boxes);
        for (auto* box : boxes) {
            if (box->IsOpen() && box->DialogText) return box->DialogText->text;
        }
        return "";
    }
    std::unique_ptr<Level> dailyLevel;
    // Set by Boot and owned by the running world, so it is stale between root.reset() and the next
    // Boot.
    GamePlayManager* play = nullptr;
    // Boot does not set this back to zero, so only differences between two readings mean anything.
    double elapsed = 0.0;
    std::vector<std::string> events;
    // Held as members because the listeners stay connected only as long as these tokens live.
    engine::Subscription stateToken, panelToken;
};

TEST_F(EndLevelTest, StarsFillHalfASecondApartAndNewStarsArePaidOnceAcrossReplays) {
    Boot(7);
    Player& player = *Player::Instance();
    const int start = player.Coin();
    struct Round {
        int stars;
        int paid;
    };
    // Level 7 never cashed: 2 stars pay 10; 3 stars later pay only the third; again 3 pay nothing.
    for (const Round& r : {Round{2, 10}, Round{3, 5}, Round{3, 0}}) {
        SCOPED_TRACE(r.stars);
        const int before = player.Coin();
        Win(7, r.stars);
        const std::vector<double> filled = WaitForButtons();
        for (int s = 0; s < 3; ++s) EXPECT_EQ(filled[static_cast<std::size_t>(s)] >= 0, s < r.stars) << "star " << s;
        // A fill is noticed at the end of a frame, which can shift a gap by one frame of about
        // 0.017 seconds; the tolerance of 0.02 just covers that.
        for (int s = 1; s < r.stars; ++s) {
            EXPECT_NEAR(filled[static_cast<std::size_t>(s)] - filled[static_cast<std::size_t>(s) - 1], 0.5, 0.02);
        }
        Seconds(1.5);  // the last star-coin effect pays on its way
        EXPECT_EQ(player.Coin() - before, r.paid);
        // Gives 2 after the first round and 3 after the other two: a replay raises the claimed
        // count to the best result and does not count stars again.
        EXPECT_EQ(play->CurrentLevel->ClaimedStarNumber(), 3 - (r.stars == 2 ? 1 : 0));
        EXPECT_TRUE(Shown("EndLevel/Frame/Next"));
        EXPECT_TRUE(Shown("EndLevel/Frame/Retry"));
        EXPECT_TRUE(Shown("EndLevel/Frame/Home"));
        EXPECT_FALSE(Shown("EndLevel/Frame/Claim"));
        // Retry closes the window. Left open and finished, it would end the wait of the next round
        // before anything was shown.
        ASSERT_TRUE(EventSystem::TapPath(root->world(), std::string(kWindows) + "EndLevel/Frame/Retry"));
        EXPECT_FALSE(EndLevel().IsOpen());
    }
    // Three stars at 5 coins each, however many rounds they took: 10 + 5 + 0.
    EXPECT_EQ(player.Coin() - start, 15);
}

TEST_F(EndLevelTest, ATapHurriesTheWinToItsEndAndPaysWhatTheWholeShowWould) {
    struct Case {
        int level;
        int stars;
        int paid;
        bool claim;  // the level closes a chest's stretch: only the claim is offered
    };
    for (const Case& c : {Case{7, 3, 15, false}, Case{15, 2, 10, true}}) {
        SCOPED_TRACE(c.level);
        Boot(c.level);
        const int before = Player::Instance()->Coin();
        Win(c.level, c.stars);
        GUIEndLevel& window = EndLevel();
        for (int i = 0; i < 60 * 3 && !window.IsOpen(); ++i) Frame();
        ASSERT_TRUE(window.IsOpen());
        // Far enough in for the show to be running but not over. The check that follows proves
        // that the tap, and not the passing of time, brings the buttons.
        Seconds(0.4);
        ASSERT_FALSE(window.finished());
        ASSERT_TRUE(EventSystem::TapPath(root->world(), std::string(kWindows) + "EndLevel/Frame"));
        Frame();
        EXPECT_TRUE(window.finished()) << "a tap skips to the buttons";
        // Skipping must leave the stars as the full show would: filled up to the number won, the
        // rest empty.
        for (int s = 0; s < 3; ++s) EXPECT_EQ(window.stars()[static_cast<std::size_t>(s)]->filled(), s < c.stars) << s;
        EXPECT_EQ(Shown("EndLevel/Frame/Claim"), c.claim);
        EXPECT_EQ(Shown("EndLevel/Frame/Next"), !c.claim);
        // Compared one frame after the tap, so the full sum must be there at once: 15 for three
        // stars, 10 for two.
        EXPECT_EQ(Player::Instance()->Coin() - before, c.paid);
        auto* counter = FindPath(root->world(), "GameUI/Header/Coins")->GetComponent<UICounter>();
        EXPECT_EQ(counter->currentNumber(), before + c.paid);
        // Nothing of the skipped show pays again later.
        Seconds(4.0);
        EXPECT_EQ(Player::Instance()->Coin() - before, c.paid);
        // Destroys this world so that the next case boots a fresh one with its own unlocked level.
        root.reset();
    }
}

TEST_F(EndLevelTest, ZeroStarsFillNothingAndPayNothing) {
    Boot(3);
    const int before = Player::Instance()->Coin();
    Win(3, 0);
    const std::vector<double> filled = WaitForButtons();
    // All three entries still hold the -1 of WaitForButtons, so no star filled in any frame before
    // the buttons came.
    EXPECT_EQ(filled, (std::vector<double>{-1.0, -1.0, -1.0}));
    Seconds(1.5);
    EXPECT_EQ(Player::Instance()->Coin(), before);
    EXPECT_EQ(play->CurrentLevel->ClaimedStarNumber(), 0);
}

TEST_F(EndLevelTest, TheWinShowsAPraiseWordThatLeavesAfterASecond) {
    Boot(1);
    Win(1, 3);
    Seconds(0.3);
    std::vector<UIHype*> shown;
    engine::ui::FindAllInChildren(*FindPath(root->world(), "GameUI/Hype"), shown);
    // The search also returns praise words that are switched off, so these are dropped before
    // counting; exactly one may be showing.
    shown.erase(std::remove_if(shown.begin(), shown.end(), [](UIHype* h) { return !h->gameObject().activeSelf(); }),
                shown.end());
    ASSERT_EQ(shown.size(), 1u);
    const std::string word = shown.front()->HypeText->text;
    // Any of the three words is accepted, as the test does not depend on which one the game picks.
    EXPECT_TRUE(word == Strings::Get("hype.aali") || word == Strings::Get("hype.afarin") ||
                word == Strings::Get("hype.barikala"))
        << word;
    // Adds up to 1.3 seconds since the win, past the one second the word may stay.
    Seconds(1.0);
    EXPECT_FALSE(shown.front()->gameObject().activeSelf());
}

TEST_F(EndLevelTest, NextButtonNamesTheLevelThatBecameCurrentAndLeadsThere) {
    struct Case {
        int unlocked;
        int played;
        // The expected button text. Where the button starts a level, it is also the name that
        // level must have afterwards.
        std::string label;
        // Doubles as a switch: empty means the button starts a level, while a text means it deals
        // nothing and shows this dialog.
        std::string dialog;
        Panels panel;
    };
    // The second case plays level 4 with 9 unlocked and expects 9 on the button, so the target is
    // the current level and not the one after the level just played.
    const Case cases[] = {
        {1, 1, Strings::Format("level.name", {"2"}), "", Panels::Game},
        {9, 4, Strings::Format("level.name", {"9"}), "", Panels::Game},
        // The last but one leads on to the last; only the last itself has nowhere to go.
        {GameRules::kMaxLevel - 1, GameRules::kMaxLevel - 1, Strings::Format("level.name", {std::to_string(GameRules::kMaxLevel)}),
         "", Panels::Game},
        {GameRules::kMaxLevel, GameRules::kMaxLevel, Strings::Get("button.see_levels"), Strings::Get("dialog.last_level"),
         Panels::StageMenu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.played);
        Boot(c.unlocked);
        Win(c.played, 2);
        WaitForButtons();
        EXPECT_EQ(NextLabel(), c.label);
        // Drops the Initialize event of the win's own start, so the count below covers only what
        // the button causes.
        events.clear();
        EndLevel().NextLevel_OnClick();
        // A second press while the window closes must not deal again.
        EndLevel().NextLevel_OnClick();
        Seconds(1.5);  // the game panel slides its board away first
        EXPECT_FALSE(EndLevel().IsOpen());
        // Each started level enters Initialize once. A count of two would mean that the second
        // press dealt again; after the last level nothing may be dealt at all.
        EXPECT_EQ(std::count(events.begin(), events.end(), "state Initialize"), c.dialog.empty() ? 1 : 0);
        EXPECT_EQ(GUIManager::Instance()->CurrentPanel(), c.panel);
        EXPECT_EQ(DialogShown(), c.dialog);
        if (c.dialog.empty()) {
            EXPECT_EQ(play->CurrentLevel->Name(), c.label);
        }
        root.reset();
    }
}

TEST_F(EndLevelTest, AChestLevelOffersOnlyTheClaimWhichOpensTheChestOnce) {
    Boot(15);  // level 15 closes the first chest's stretch
    // No stars are won, so no star coins mix with the chest's reward in the coin difference below.
    Win(15, 0);
    WaitForButtons();
    EXPECT_TRUE(Shown("EndLevel/Frame/Claim"));
    for (const char* other : {"Next", "Retry", "Home"}) EXPECT_FALSE(Shown(std::string("EndLevel/Frame/") + other));
    auto* bar = FindPath(root->world(), std::string(kWindows) + "EndLevel/Frame/ProgressBar")->GetComponent<GUIProgressBar>();
    ASSERT_TRUE(bar->IsGiftAvalable());

    const int before = Player::Instance()->Coin();
    const std::string claim = std::string(kWindows) + "EndLevel/Frame/Claim";
    ASSERT_TRUE(EventSystem::TapPath(root->world(), claim));
    // The button is still shrinking away: a second tap reaches it and must not open the chest again.
    EXPECT_TRUE(EventSystem::TapPath(root->world(), claim));
    // Each accepted claim would start a routine on the bar, so a single one shows that the second
    // tap was ignored.
    EXPECT_EQ(bar->RunningRoutineCount(), 1u);
    // Lets the chest finish opening, after which the coins must have grown by exactly one reward
    // and the three other buttons take the claim's place.
    Seconds(2.5);
    EXPECT_TRUE(bar->Gift()->Claimed);
    EXPECT_EQ(Player::Instance()->Coin() - before, bar->Gift()->Reward.Amount);
    EXPECT_FALSE(Shown("EndLevel/Frame/Claim"));
    for (const char* other : {"Next", "Retry", "Home"}) EXPECT_TRUE(Shown(std::string("EndLevel/Frame/") + other));
}

TEST_F(EndLevelTest, ADailyLevelHasAShorterWindowWithoutTheChestBarAndLeadsToTheDailyPanel) {
    Boot(5);
    // Outlives the world: the managers keep pointing at it until they are gone.
    dailyLevel = std::make_unique<Level>(LevelType::Daily);
    dailyLevel->LevelNumber = 5;
    dailyLevel->SetStarCount(1);
    // The level is not played here: it is set as both the selected and the current level, and the
    // window is opened by hand.
    GameManager::Instance()->SetSelectedLevel(dailyLevel.get());
    play->CurrentLevel = dailyLevel.get();
    GUIEndLevel& window = EndLevel();
    auto* frame = FindPath(root->world(), std::string(kWindows) + "EndLevel/Frame")->GetComponent<engine::ui::RectTransform>();
    // Measured before Open, because opening for a daily level takes the height of the chest bar
    // off the frame.
    const float fullHeight = frame->sizeDelta.y;
    window.Open();
    const float bar = FindPath(root->world(), std::string(kWindows) + "EndLevel/Frame/ProgressBar")
                          ->GetComponent<engine::ui::RectTransform>()
                          ->sizeDelta.y;
    EXPECT_FLOAT_EQ(frame->sizeDelta.y, fullHeight - bar);
    // Looked at in every frame until the buttons come, so that a bar which shows only briefly is
    // noticed as well.
    bool barSeen = false;
    for (int i = 0; i < 60 * 6 && !window.finished(); ++i) {
        Frame();
        barSeen = barSeen || Shown("EndLevel/Frame/ProgressBar");
    }
    ASSERT_TRUE(window.finished());
    EXPECT_FALSE(barSeen);
    EXPECT_EQ(NextLabel(), Strings::Get("button.see_levels"));
    window.NextLevel_OnClick();
    Seconds(1.5);
    EXPECT_EQ(GUIManager::Instance()->CurrentPanel(), Panels::DailyChalenges);
}

using testsupport::FillTheDeck;

TEST_F(EndLevelTest, SecondChanceReturnsTheThreeNewestTilesAndPlayGoesOn) {
    Boot(30);
    Start(30);
    FillTheDeck(*play);
    ASSERT_EQ(play->GameState(), StateOfGame::Loss);
    for (int i = 0; i < 60 && !Shown("LossWindow"); ++i) Frame();
    ASSERT_TRUE(Shown("LossWindow"));
    // A copy, kept because the live deck changes with the second chance. Its order runs from the
    // oldest tile to the newest, so the last three entries are the ones that go back.
    const BlockList deck = play->GetBlocks(State::InDeck);
    ASSERT_EQ(deck.size(), 7u);
    const std::size_t board = play->GetBlocks(State::InPuzzle).size();

    // Asked for as the level was lost: the video came during the beat before the window.
    ASSERT_TRUE(AdManager::AdVideoAvailable(AdZoneType::LastChance));
    // Having a video ready must not touch the deck; the tiles move only once the reward is earned.
    EXPECT_EQ(play->GetBlocks(State::InDeck).size(), 7u);
    auto& loss = *FindPath(root->world(), std::string(kWindows) + "LossWindow")->GetComponent<UILossWindow>();
    ASSERT_TRUE(EventSystem::TapPath(root->world(), std::string(kWindows) + "LossWindow/Frame/OtherChance"));
    EXPECT_EQ(play->GameState(), StateOfGame::Loss) << "nothing changes before the video ends";
    // The video plays over the game: no close control until the reward is earned.
    auto* close = FindPath(root->world(), "AdPlayback/Video/Close");
    ASSERT_NE(close, nullptr);
    Frame();
    ASSERT_TRUE(FindPath(root->world(), "AdPlayback/Video")->activeInHierarchy());
    EXPECT_FALSE(close->activeInHierarchy());
    for (int i = 0; i < 60 * 7 && !close->activeInHierarchy(); ++i) Frame();
    ASSERT_TRUE(close->activeInHierarchy());
    ASSERT_TRUE(EventSystem::TapPath(root->world(), "AdPlayback/Video/Close"));
    // The reward may take a few frames to arrive after the close, so up to three are allowed.
    for (int i = 0; i < 3 && play->GameState() == StateOfGame::Loss; ++i) Frame();
    EXPECT_FALSE(FindPath(root->world(), "AdPlayback/Video")->activeInHierarchy());
    EXPECT_EQ(play->GameState(), StateOfGame::Game);
    EXPECT_FALSE(loss.IsOpen());
    // Of the seven tiles the four oldest stay, in their order, and entries 4 to 6 return to the
    // board, which grows by three.
    EXPECT_EQ(play->GetBlocks(State::InDeck), BlockList(deck.begin(), deck.begin() + 4));
    EXPECT_EQ(play->GetBlocks(State::InPuzzle).size(), board + 3);
    for (std::size_t i = 4; i < 7; ++i) EXPECT_EQ(deck[i]->CurrentState(), State::InPuzzle);

    // A late video after the player moved on changes nothing.
    loss.LastChance();
    EXPECT_EQ(play->GetBlocks(State::InDeck).size(), 4u);
}

TEST_F(EndLevelTest, TheHeaderTakesNoTapWhileTheLossWindowIsOpen) {
    Boot(30);
    Start(30);
    FillTheDeck(*play);
    ASSERT_EQ(play->GameState(), StateOfGame::Loss);
    for (int i = 0; i < 60 * 3 && !Shown("LossWindow"); ++i) Frame();
    ASSERT_TRUE(Shown("LossWindow"));

    // Pause, then go on: a lost level must not come back into play with its full deck.
    EventSystem::TapPath(root->world(), "GameUI/Header/Pause");
    Frame();
    EXPECT_EQ(play->GameState(), StateOfGame::Loss);
    EXPECT_FALSE(Shown("PauseWindow"));
    // The result of the tap is ignored, as the pause window should be closed and may not be hit.
    // What matters is that the state stays Loss.
    EventSystem::TapPath(root->world(), std::string(kWindows) + "PauseWindow/Frame/BackToGame");
    EXPECT_EQ(play->GameState(), StateOfGame::Loss);
    for (const char* button : {"Market", "NoAds"}) {
        EventSystem::TapPath(root->world(), std::string("GameUI/Header/") + button);
    }
    Frame();
    EXPECT_FALSE(Shown("ShopWindow"));
    EXPECT_FALSE(Shown("NoAdsWindow"));
    EXPECT_TRUE(Shown("LossWindow"));

    // The second chance is still there to take.
    FindPath(root->world(), std::string(kWindows) + "LossWindow")->GetComponent<UILossWindow>()->LastChance();
    EXPECT_EQ(play->GameState(), StateOfGame::Game);
    EXPECT_EQ(play->GetBlocks(State::InDeck).size(), 4u);
}

TEST_F(EndLevelTest, PauseHomeResumesBeforeTheMenuOpensAndTheSwitchesChangeTheSettings) {
    Boot(2);
    Start(2);
    ASSERT_TRUE(EventSystem::TapPath(root->world(), "GameUI/Header/Pause"));
    EXPECT_EQ(play->GameState(), StateOfGame::Pause);
    Frame();
    ASSERT_TRUE(Shown("PauseWindow"));

    Setting& setting = *Setting::Instance();
    struct Switch {
        const char* path;
        const char* key;
        // A pointer to the getter lets one loop check both switches. Each starts on, and two taps
        // bring it back to on.
        bool (Setting::*read)() const;
    };
    for (const Switch& s : {Switch{"PauseWindow/Frame/Sound", "Sound", &Setting::Sound},
                            Switch{"PauseWindow/Frame/Music", "Music", &Setting::Music}}) {
        SCOPED_TRACE(s.key);
        ASSERT_TRUE((setting.*s.read)());
        ASSERT_TRUE(EventSystem::TapPath(root->world(), std::string(kWindows) + s.path));
        EXPECT_FALSE((setting.*s.read)());
        // The default of -1 tells a setting that was not stored apart from one stored as 0.
        EXPECT_EQ(prefs().GetInt(s.key, -1), 0);
        ASSERT_TRUE(EventSystem::TapPath(root->world(), std::string(kWindows) + s.path));
        EXPECT_TRUE((setting.*s.read)());
        EXPECT_EQ(prefs().GetInt(s.key, -1), 1);
    }

    events.clear();
    ASSERT_TRUE(EventSystem::TapPath(root->world(), std::string(kWindows) + "PauseWindow/Frame/Home"));
    Seconds(1.5);
    EXPECT_FALSE(Shown("PauseWindow"));
    EXPECT_EQ(GUIManager::Instance()->CurrentPanel(), Panels::Menu);
    // Compares the whole list, so both the order and the absence of further events count: play
    // resumes first, then the menu opens, with nothing else between or after.
    ASSERT_EQ(events, (std::vector<std::string>{"state Game", "panel Menu"}));
}

// Only what was committed outlives a kill: the store a killed game leaves behind.
class CommittedStore : public engine::MemoryPreferenceStore {
public:
    // Holds the whole-number preferences as of the last commit. Reading a missing key with []
    // gives 0, so a value that was not saved fails the checks for 2 stars.
    std::map<std::string, int> committed;

protected:
    // Mirrors each committed batch: an int is stored, while a removed key or a value of another
    // type drops the entry, so no outdated number stays behind. Returning true reports the commit
    // as successful.
    bool Commit(const std::vector<engine::PrefChange>& changes) override {
        for (const auto& change : changes) {
            if (change.value && std::holds_alternative<int>(*change.value)) {
                committed[change.key] = std::get<int>(*change.value);
            } else {
                committed.erase(change.key);
            }
        }
        return true;
    }
};

TEST_F(EndLevelTest, NewStarsArePaidInTheSaveThatRecordsThemAndTheFlyInsOnlyShowThem) {
    auto owned = std::make_unique<CommittedStore>();
    // The reference is taken before ownership moves to PlayerPrefs and stays valid while that
    // store is installed.
    CommittedStore& store = *owned;
    // Must come before Boot, which writes its preferences through the installed store.
    engine::PlayerPrefs::Install(std::move(owned));
    Boot(7);
    Player& player = *Player::Instance();
    const int before = player.Coin();
    Win(7, 2);
    // Killed a second after the last tap: the win window is still filling its stars.
    Seconds(1.0);
    // The keys count levels from zero, so level 7 is stored under 6. Stars won, stars claimed and
    // coins must all be committed by now, so a kill can neither lose the payment nor cause a
    // second one.
    EXPECT_EQ(store.committed["StarOfLevel6"], 2);
    EXPECT_EQ(store.committed["ClaimedStarOfLevel6"], 2);
    EXPECT_EQ(store.committed["coin"], before + 10);

    // Left to run, the fly-ins pay nothing more, and the header ends on the total.
    WaitForButtons();
    Seconds(2.0);
    // Still two stars at 5 coins each: the remaining animation moves the number in the header but
    // adds nothing to the balance.
    EXPECT_EQ(player.Coin(), before + 10);
    auto* counter = FindPath(root->world(), "GameUI/Header/Coins")->GetComponent<UICounter>();
    EXPECT_EQ(counter->currentNumber(), before + 10);
}

}  // namespace
