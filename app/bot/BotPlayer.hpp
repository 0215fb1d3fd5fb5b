#pragma once
#include <array>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "app/bot/LiveBoard.hpp"
#include "core/PerksType.hpp"
#include "core/StateOfGame.hpp"
#include "engine/Event.hpp"
#include "engine/Object.hpp"
#include "engine/Routine.hpp"
#include "tools/levels/Bot.hpp"

namespace bot {

// One attempt at a level, as the bot saw it end.
struct LevelReport {
    int level = 0;
    bool won = false;
    int stars = 0;
    int coins = 0;         // coin change during the attempt (earned minus spent)
    double seconds = 0.0;  // game time from the deal to the end
};

// The saved progress, read from the live managers.
struct Progress {
    int coins = 0;
    int unlocked = 0;
    int stars = 0;   // stars of every level's last completion
    int cashed = 0;  // stars already paid out in coins
};
Progress ReadProgress();

// What the bot got from one kind of menu errand.
struct ErrandTally {
    int claimed = 0;  // claims tapped
    int stars = 0;    // quest stars they paid
    int coins = 0;    // coins that came while the errand's panel was open
};

struct BotSummary {
    std::vector<LevelReport> levels;
    int wins = 0;
    int losses = 0;
    int retries = 0;
    std::array<int, 3> perks{};  // uses by PerksType
    int perksBought = 0;         // of those, paid with coins when the charges had run out
    int taps = 0;
    int chests = 0;  // chest gifts claimed on the end window
    int secondChanceVideos = 0;  // second chances asked for on the loss window
    int freePerkVideos = 0;      // free perk charges asked for through the video window
    int videosWatched = 0;       // full-screen ads closed once they could be
    int coinsEarned = 0;
    int coinsSpent = 0;
    ErrandTally quests;
    ErrandTally achievements;
    Progress start;
    Progress end;
    int PerksUsed() const { return perks[0] + perks[1] + perks[2]; }
};

// Plays levels through the game's own interface: it looks at what is shown
// and taps the nodes a player would tap (tiles, perk buttons, the buttons of
// the end, loss and pause windows, lessons and dialogs) at their screen
// positions through the event system. The tile to tap is chosen by the level
// tools' bot from the live board. Lives on an object that survives the change
// of scene; Finished() once Levels attempts have ended or it got stuck.
class BotPlayer final : public engine::Behaviour {
public:
    // Scene settings.
    int Levels = 1;
    // Game seconds between two taps of the bot; a person taps about this fast.
    double TapGap = 0.25;
    // No successful tap and no change of game state for this long (game seconds): stuck.
    double StuckAfter = 90.0;
    // Between the start or end of one attempt and the next at most this long
    // (seconds), however busy the bot keeps tapping: otherwise it is stuck.
    double LevelLimit = 1200.0;
    // Perk uses allowed per attempt; a deck that keeps filling would otherwise buy perks forever.
    int PerksPerLevel = 3;
    // Where the per-level lines go (null: nowhere).
    std::FILE* Out = stdout;
    // Asks the app to quit once done (a run in a window ends with its main loop).
    bool QuitWhenDone = false;

    bool Finished() const { return mFinished; }
    bool Stuck() const { return !mStuckReason.empty(); }
    const std::string& StuckReason() const { return mStuckReason; }
    const BotSummary& Summary() const { return mSummary; }
    // Wall-clock between two frames, the largest seen (a run in a window cannot time World::Step alone).
    double LargestFrameInterval() const { return mLargestInterval; }

    // Creates the bot on an object that survives the change of scene.
    static BotPlayer& Create(engine::World& world, int levels);

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    enum class Outcome { None, Won, Lost };

    // Something taken care of on the menu between levels when its badge says it waits:
    // the menu button that leads to it, one claim at a time on its panel, then Back.
    struct MenuErrand {
        engine::GameObject* (*badge)(engine::World&);   // the menu's badge, null when it is not shown
        engine::GameObject* (*button)(engine::World&);  // the menu button that opens the panel
        int panel;                                      // the Panels it opens
        bool (BotPlayer::*work)();                      // one tap on the panel; false when nothing is left
        ErrandTally BotSummary::*tally;
    };
    static const std::vector<MenuErrand>& MenuErrands();

    engine::Routine Playing();
    // One look at the screen and at most one tap; true when something was tapped.
    bool Act();
    bool HandleDialog();
    bool HandleLesson();
    bool HandleEndWindow();
    bool HandleLossWindow();
    bool HandleAd();
    bool HandleOtherWindow();
    bool HandlePanel();
    bool HandleMenu();
    bool HandleErrand();
    bool ClaimQuest();
    bool ClaimAchivment();
    bool PlayTile();
    bool UsePerk(PerksType type);
    bool Tap(engine::GameObject* node);

    void OnState(StateOfGame current, StateOfGame last);
    void EndAttempt();
    void Say(const std::string& line);
    void Fail(const std::string& why);

    LiveBoard mBoard;
    levels::Bot mBrain;
    BotSummary mSummary;
    engine::Subscription mStates, mCoins, mPerks, mQuestDone, mAchivmentDone;

    // The attempt under way.
    bool mInAttempt = false;
    Outcome mOutcome = Outcome::None;
    int mLevel = 0;
    int mStars = 0;
    int mAttemptCoins = 0;
    double mAttemptStart = 0.0;
    double mAttemptEnd = 0.0;
    int mPerksThisLevel = 0;
    bool mRetryNext = false;
    bool mSecondChanceTaken = false;

    double mLastProgress = 0.0;
    double mLessonSeen = -1.0;
    const void* mLesson = nullptr;
    double mEndSeen = -1.0;
    bool mClaimTapped = false;
    // Something may wait on the menu: the end window goes home instead of on.
    bool mMenuErrandsDue = true;
    double mMenuSeen = -1.0;
    const MenuErrand* mErrand = nullptr;
    unsigned mErrandsTried = 0;  // bits of MenuErrands() run since the last level started
    double mErrandSince = -1.0;  // the panel came up, or its last claim was tapped
    double mLastMilestone = 0.0;
    bool mFinished = false;
    std::string mStuckReason;
    std::chrono::steady_clock::time_point mLastFrame{};
    double mLargestInterval = 0.0;
};

// The lines the run ends with: totals, frame time and memory, and the saved state.
// frameWhat names what largestFrameMs measured ("frame": one World::Step; "frame interval" in a window).
void PrintSummary(std::FILE* out, const BotSummary& summary, double largestFrameMs, long peakKb,
                  const char* frameWhat = "frame");
// VmHWM of this process in kB; -1 when it cannot be read.
long PeakMemoryKb();

}  // namespace bot
