#include "app/bot/BotPlayer.hpp"

#include "ads/AdManager.hpp"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "app/bot/GameView.hpp"
#include "app/bot/Taps.hpp"
#include "core/GamePlayManager.hpp"
#include "core/Tutorial.hpp"
#include "core/LevelManager.hpp"
#include "core/Perk.hpp"
#include "core/PerkManager.hpp"
#include "engine/Application.hpp"
#include "engine/Log.hpp"
#include "engine/Time.hpp"
#include "engine/World.hpp"
#include "engine/ui/UiTree.hpp"
#include "persistence/Player.hpp"
#include "progression/AchivmentManager.hpp"
#include "progression/QuestManager.hpp"
#include "progression/UIAchivmentWindow.hpp"
#include "progression/UIQuestWindow.hpp"
#include "ui/GUIManager.hpp"
#include "ui/UIDialogBox.hpp"
#include "ui/UIWindow.hpp"

namespace bot {

using engine::GameObject;
using engine::Time;
using State = BlockCell::State;

Progress ReadProgress() {
    Progress p;
    if (const auto* player = Player::Instance()) {
        p.coins = player->Coin();
        p.unlocked = player->UnlockedLevel();
    }
    if (const auto* levels = LevelManager::Instance()) {
        for (const auto& level : levels->CrossLevels) {
            if (!level) continue;
            p.stars += level->StarNumber();
            p.cashed += level->ClaimedStarNumber();
        }
    }
    return p;
}

BotPlayer& BotPlayer::Create(engine::World& world, int levels) {
    auto& object = world.CreateObject("BotPlayer");
    world.DontDestroyOnLoad(object);
    return object.AddComponentWith<BotPlayer>([levels](BotPlayer& b) { b.Levels = levels; });
}

void BotPlayer::Start() {
    mStates = GamePlayManager::OnGameStateChanged.Subscribe(
        [this](StateOfGame current, StateOfGame last) { OnState(current, last); });
    mCoins = Player::OnCoinChanged.Subscribe([this](int current, int last, bool) {
        const int delta = current - last;
        if (delta > 0) mSummary.coinsEarned += delta;
        if (delta < 0) mSummary.coinsSpent -= delta;
        if (mInAttempt) mAttemptCoins += delta;
        if (mErrand && delta > 0) (mSummary.*(mErrand->tally)).coins += delta;
    });
    // Heard as a player notices a goal reached; the menu's badges say what it was.
    mQuestDone = QuestManager::OnQuestFinished.Subscribe([this](Quest&) { mMenuErrandsDue = true; });
    mAchivmentDone = AchivmentManager::OnAchimentAvailable.Subscribe([this](Achivment&) { mMenuErrandsDue = true; });
    mPerks = PerkManager::OnPerkActived.Subscribe([this](Perk* perk) {
        if (!perk) return;
        const auto i = static_cast<std::size_t>(perk->Type());
        if (i < mSummary.perks.size()) ++mSummary.perks[i];
        ++mPerksThisLevel;
    });
    mSummary.start = ReadProgress();
    mLastProgress = Time::RealTime();
    mLastMilestone = mLastProgress;
    StartRoutine(Playing());
}

void BotPlayer::Update() {
    const auto now = std::chrono::steady_clock::now();
    if (mLastFrame != std::chrono::steady_clock::time_point{}) {
        const std::chrono::duration<double, std::milli> took = now - mLastFrame;
        mLargestInterval = std::max(mLargestInterval, took.count());
    }
    mLastFrame = now;
    // A visible bot run is watched for smoothness: every frame runs, none is slept through.
    world().WantNextFrame();
}

void BotPlayer::OnDestroy() {
    mStates = {};
    mCoins = {};
    mPerks = {};
    mQuestDone = {};
    mAchivmentDone = {};
}

void BotPlayer::Say(const std::string& line) {
    if (Out) {
        std::fprintf(Out, "%s\n", line.c_str());
        std::fflush(Out);
    }
}

void BotPlayer::Fail(const std::string& why) {
    if (mFinished) return;
    mStuckReason = why + "; " + VisibleScreens(world());
    engine::Log::Error("bot stuck: " + mStuckReason);
    mFinished = true;
}

void BotPlayer::OnState(StateOfGame current, StateOfGame last) {
    mLastProgress = Time::RealTime();
    auto* play = GamePlayManager::Instance();
    if (current == StateOfGame::Game && last == StateOfGame::Initialize) {
        // A deal: a new attempt. One that ended without the bot leaving its window is closed first.
        if (mInAttempt && mOutcome != Outcome::None) EndAttempt();
        mInAttempt = true;
        mOutcome = Outcome::None;
        mLevel = play && play->CurrentLevel ? play->CurrentLevel->LevelNumber : 0;
        mStars = 0;
        mAttemptCoins = 0;
        mPerksThisLevel = 0;
        mSecondChanceTaken = false;
        mAttemptStart = Time::GameTime();
        mEndSeen = -1.0;
        mClaimTapped = false;
        mLastMilestone = Time::RealTime();
        if (mRetryNext) ++mSummary.retries;
        mRetryNext = false;
    } else if (current == StateOfGame::Complete && mInAttempt && mOutcome == Outcome::None) {
        mOutcome = Outcome::Won;
        mLastMilestone = Time::RealTime();
        mStars = play && play->CurrentLevel ? play->CurrentLevel->StarNumber() : 0;
        mAttemptEnd = Time::GameTime();
    } else if (current == StateOfGame::Loss && mInAttempt && mOutcome == Outcome::None) {
        mOutcome = Outcome::Lost;
        mLastMilestone = Time::RealTime();
        mAttemptEnd = Time::GameTime();
    } else if (current == StateOfGame::Game && last == StateOfGame::Loss && mOutcome == Outcome::Lost) {
        // A second chance: the same attempt goes on.
        mOutcome = Outcome::None;
    }
}

void BotPlayer::EndAttempt() {
    if (!mInAttempt || mOutcome == Outcome::None) return;
    LevelReport r;
    r.level = mLevel;
    r.won = mOutcome == Outcome::Won;
    r.stars = r.won ? mStars : 0;
    r.coins = mAttemptCoins;
    r.seconds = mAttemptEnd - mAttemptStart;
    mSummary.levels.push_back(r);
    (r.won ? mSummary.wins : mSummary.losses)++;
    mInAttempt = false;
    mOutcome = Outcome::None;
    char line[160];
    std::snprintf(line, sizeof line, "level %d: %s, %d stars, %+d coins, %.1f s", r.level, r.won ? "won" : "lost",
                  r.stars, r.coins, r.seconds);
    Say(line);
}

bool BotPlayer::Tap(GameObject* node) {
    if (!node) return false;
    if (!TapNode(world(), *node)) return false;
    ++mSummary.taps;
    return true;
}

engine::Routine BotPlayer::Playing() {
    while (!mFinished) {
        if (Time::RealTime() - mLastMilestone > LevelLimit) {
            char why[128];
            std::snprintf(why, sizeof why, "no level started or ended for %.0f s (last: level %d)", LevelLimit, mLevel);
            Fail(why);
            break;
        }
        if (Act()) {
            mLastProgress = Time::RealTime();
            // The gap is in real time: a paused game (time scale 0) must not stop the bot.
            co_await engine::WaitForSecondsRealtime(TapGap);
            continue;
        }
        if (mFinished) break;
        const double now = Time::RealTime();
        if (now - mLastProgress > StuckAfter) {
            char why[96];
            std::snprintf(why, sizeof why, "nothing to tap for %.0f s", now - mLastProgress);
            Fail(why);
            break;
        }
        co_await engine::NextFrame{};
    }
    mSummary.end = ReadProgress();
    if (QuitWhenDone) engine::Application::Quit();
}

bool BotPlayer::Act() {
    engine::World& w = world();
    auto* gui = GUIManager::Instance();
    if (!gui || w.activeScene() < 0 || w.SceneName(w.activeScene()) != "Game") return false;
    // A full-screen ad covers everything: watch it to its end.
    if (view::AdPlaying(w)) return HandleAd();
    // Dialogs, lessons and the reward banner sit above everything else.
    if (HandleDialog()) return true;
    if (GameObject* banner = view::BigRewardButton(w)) return Tap(banner);
    if (view::Lesson(w)) return HandleLesson();
    mLesson = nullptr;
    if (gui->LockOverlayShown()) return false;
    // While the end or loss window is up, only its buttons count.
    if (view::EndWindow(w)) return HandleEndWindow();
    if (view::LossWindow(w)) return HandleLossWindow();
    // A free perk offered for a video is taken.
    if (GameObject* watch = view::VideoWindowWatchButton(w); watch && Tap(watch)) {
        ++mSummary.freePerkVideos;
        return true;
    }
    if (HandleOtherWindow()) return true;
    return HandlePanel();
}

bool BotPlayer::HandleDialog() {
    for (auto* box : Shown<UIDialogBox>(world())) {
        // A question (the shop after a refused payment, the exit question) is declined; a message is taken.
        if (box->NoButton && box->NoButton->activeInHierarchy() && Tap(box->NoButton)) return true;
        if (box->OkButton && Tap(box->OkButton)) return true;
        if (Tap(ShownButtonNamed(box->gameObject(), "No")) || Tap(ShownButtonNamed(box->gameObject(), "Ok"))) {
            return true;
        }
    }
    return false;
}

bool BotPlayer::HandleLesson() {
    const void* lesson = view::Lesson(world());
    if (!lesson) return false;
    const double now = Time::RealTime();
    if (lesson != mLesson) {
        mLesson = lesson;
        mLessonSeen = now;
    }
    // A lesson can be closed only after it has been read for a while.
    if (now - mLessonSeen < 4.0) {
        mLastProgress = now;
        return false;
    }
    return Tap(view::LessonCloseButton(world()));
}

bool BotPlayer::HandleEndWindow() {
    if (!view::EndWindow(world())) return false;
    // The chest is claimed once per window; its button may linger while it hides.
    if (!mClaimTapped && Tap(view::EndClaimButton(world()))) {
        mClaimTapped = true;
        ++mSummary.chests;
        return true;
    }
    GameObject* next = view::EndNextButton(world());
    if (!next || !Reachable(world(), *next)) return false;
    // Coins of the last stars may still be flying to the counter: let them land.
    const double now = Time::RealTime();
    if (mEndSeen < 0) mEndSeen = now;
    if (now - mEndSeen < 1.0) {
        mLastProgress = now;
        return false;
    }
    EndAttempt();
    if (static_cast<int>(mSummary.levels.size()) >= Levels) {
        mFinished = true;
        return false;
    }
    // Home first when something may wait there; the menu's start button leads on to the same level.
    if (mMenuErrandsDue && Tap(view::EndHomeButton(world()))) return true;
    return Tap(next);
}

bool BotPlayer::HandleAd() {
    GameObject* close = view::AdCloseButton(world());
    if (!close) {
        // Watching is progress: the bot waits for the close control, it is not stuck.
        mLastProgress = Time::RealTime();
        return false;
    }
    if (!Tap(close)) return false;
    ++mSummary.videosWatched;
    return true;
}

bool BotPlayer::HandleLossWindow() {
    if (!view::LossWindow(world())) return false;
    // Once per attempt, a second chance when its video is ready.
    if (!mSecondChanceTaken && AdManager::AdVideoAvailable(AdZoneType::LastChance)) {
        if (GameObject* again = view::LossSecondChanceButton(world()); again && Tap(again)) {
            mSecondChanceTaken = true;
            ++mSummary.secondChanceVideos;
            return true;
        }
    }
    GameObject* replay = view::LossReplayButton(world());
    GameObject* ok = view::LossOkButton(world());
    GameObject* use = replay && Reachable(world(), *replay) ? replay : ok;
    if (!use || !Reachable(world(), *use)) return false;
    EndAttempt();
    if (static_cast<int>(mSummary.levels.size()) >= Levels) {
        mFinished = true;
        return false;
    }
    mRetryNext = true;
    return Tap(use);
}

bool BotPlayer::HandleOtherWindow() {
    for (auto* window : Shown<UIWindow>(world())) {
        if (dynamic_cast<UIDialogBox*>(window) || dynamic_cast<Tutorial*>(window)) continue;
        if (Tap(view::PauseContinueButton(world()))) return true;
        if (Tap(ShownButtonNamed(window->gameObject(), "Close"))) return true;
    }
    return false;
}

bool BotPlayer::HandlePanel() {
    auto* gui = GUIManager::Instance();
    auto* play = GamePlayManager::Instance();
    if (!gui || !play) return false;
    const Panels panel = gui->CurrentPanel();
    if (panel != Panels::Menu) mMenuSeen = -1.0;
    if (mErrand && static_cast<int>(panel) == mErrand->panel) return HandleErrand();
    mErrand = nullptr;
    switch (panel) {
        case Panels::Game:
            if (play->GameState() == StateOfGame::Game) return PlayTile();
            return false;
        case Panels::Menu: return HandleMenu();
        case Panels::DailyReward: {
            // The day's gift first, as a player collects it on the way to the menu.
            GameObject* claim = engine::ui::FindPath(world(), "GameUI/Panels/DailyReward/Frame/Claim");
            return claim && claim->activeInHierarchy() && Tap(claim);
        }
        default: {
            // Any other panel: back to where a level can be started.
            GameObject* back = engine::ui::FindPath(world(), "GameUI/Header/Back");
            return back && back->activeInHierarchy() && Tap(back);
        }
    }
}

const std::vector<BotPlayer::MenuErrand>& BotPlayer::MenuErrands() {
    static const std::vector<MenuErrand> errands = {
        {view::MenuQuestBadge, view::MenuQuestButton, static_cast<int>(Panels::DailyQuests), &BotPlayer::ClaimQuest,
         &BotSummary::quests},
        {view::MenuAchivmentBadge, view::MenuAchivmentButton, static_cast<int>(Panels::Achivments),
         &BotPlayer::ClaimAchivment, &BotSummary::achievements},
    };
    return errands;
}

bool BotPlayer::HandleMenu() {
    if (!mMenuErrandsDue) return Tap(view::MenuStartButton(world()));
    // The feature buttons and their badges come in over the menu's first seconds.
    const double now = Time::RealTime();
    if (mMenuSeen < 0) mMenuSeen = now;
    if (now - mMenuSeen < 2.5) {
        mLastProgress = now;
        return false;
    }
    const auto& errands = MenuErrands();
    for (std::size_t i = 0; i < errands.size(); ++i) {
        // Once per visit: a badge that stays lit with nothing the bot can claim must not hold it here.
        const unsigned bit = 1u << i;
        if ((mErrandsTried & bit) || !errands[i].badge(world())) continue;
        if (Tap(errands[i].button(world()))) {
            mErrandsTried |= bit;
            mErrand = &errands[i];
            mErrandSince = -1.0;
            return true;
        }
    }
    if (!Tap(view::MenuStartButton(world()))) return false;
    mMenuErrandsDue = false;
    mErrandsTried = 0;
    return true;
}

bool BotPlayer::HandleErrand() {
    const double now = Time::RealTime();
    if (mErrandSince < 0) mErrandSince = now;
    // The panel's lines come in, and the stars of a claim fly, before the next look.
    if (now - mErrandSince < 1.5) {
        mLastProgress = now;
        return false;
    }
    if ((this->*(mErrand->work))()) {
        ++(mSummary.*(mErrand->tally)).claimed;
        mErrandSince = now;
        return true;
    }
    if (now - mErrandSince < 3.0) {
        mLastProgress = now;
        return false;
    }
    GameObject* back = engine::ui::FindPath(world(), "GameUI/Header/Back");
    if (!back || !back->activeInHierarchy() || !Tap(back)) return false;
    mErrand = nullptr;
    // Back on the menu, the badges are read again: another errand may wait.
    mMenuErrandsDue = true;
    return true;
}

bool BotPlayer::ClaimQuest() {
    auto* quests = QuestManager::Instance();
    QuestSequence* day = quests ? quests->CurrentSequence() : nullptr;
    if (!day) return false;
    for (auto* line : Shown<UIQuestLine>(world())) {
        if (!line->HighLightButton || !line->HighLightButton->activeInHierarchy()) continue;
        const int stars = day->StarAmount();
        if (!Tap(&line->gameObject())) continue;
        mSummary.quests.stars += day->StarAmount() - stars;
        return true;
    }
    return false;
}

bool BotPlayer::ClaimAchivment() {
    for (auto* card : Shown<UIAchivmentCard>(world())) {
        if (card->ClaimButton && Tap(card->ClaimButton)) return true;
    }
    return false;
}

bool BotPlayer::UsePerk(PerksType type) {
    auto* perks = PerkManager::Instance();
    Perk* perk = perks ? perks->GetPerkWithType(type) : nullptr;
    if (!perk || perk->IsLock() || perk->IsActive() || !perk->PerkAvaialble() || !perk->IsUsable()) return false;
    // Out of charges, the perk is bought with coins, as a player short of charges does.
    const bool buying = perk->ChargeCount() <= 0;
    if (!Tap(view::PerkButton(world(), type))) return false;
    if (buying) ++mSummary.perksBought;
    return true;
}

bool BotPlayer::PlayTile() {
    auto* play = GamePlayManager::Instance();
    if (!play || !mBoard.Read(*play)) return false;
    const levels::Position& p = mBoard.position();
    int x = mBrain.Choose(p);
    const int slots = GamePlayManager::DeckSlotNumber();
    const bool completes = x >= 0 && p.deckCount(p.deal().ids[static_cast<std::size_t>(x)]) == 2;
    const int after = x >= 0 ? p.DeckAfter(x) : slots;
    // No good tap: the best one leaves at most one free slot (or fills the deck).
    if ((x < 0 || (!completes && after >= slots - 1)) && mPerksThisLevel < PerksPerLevel) {
        for (PerksType type : {PerksType::Hint, PerksType::Shuffle, PerksType::Undo}) {
            if (UsePerk(type)) return true;
        }
        // None it can pay for: a perk offering a free charge for a video is tapped.
        if (GameObject* offer = view::PerkVideoOffer(world()); offer && Tap(offer)) return true;
    }
    if (x < 0) return false;
    std::shared_ptr<BlockCell> tile = mBoard.Tile(x);
    if (tile && !tile->IsTouchAbleInPuzzle()) {
        // Its reading of the cover disagrees with the game's: the game's own word counts.
        tile = nullptr;
        for (const auto& t : play->GetBlocks(State::InPuzzle)) {
            if (t && t->IsTouchAbleInPuzzle()) {
                tile = t;
                break;
            }
        }
    }
    return tile && Tap(view::TileButton(world(), *tile));
}

long PeakMemoryKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            std::istringstream in(line.substr(6));
            long kb = -1;
            in >> kb;
            return kb;
        }
    }
    return -1;
}

void PrintSummary(std::FILE* out, const BotSummary& s, double largestFrameMs, long peakKb, const char* frameWhat) {
    std::fprintf(out,
                 "bot: %zu levels played: %d won, %d lost, %d retries; perks used %d (hint %d, shuffle %d, undo %d; "
                 "%d bought with coins); %d chests claimed; %d taps\n",
                 s.levels.size(), s.wins, s.losses, s.retries, s.PerksUsed(), s.perks[0], s.perks[1], s.perks[2],
                 s.perksBought, s.chests, s.taps);
    std::fprintf(out, "bot: videos: %d second chances, %d free perks asked for; %d watched to the end\n",
                 s.secondChanceVideos, s.freePerkVideos, s.videosWatched);
    std::fprintf(out, "bot: coins %d at the start, +%d earned, -%d spent, %d at the end\n", s.start.coins,
                 s.coinsEarned, s.coinsSpent, s.end.coins);
    std::fprintf(out, "bot: quests: %d claimed, %d stars, %d coins; achievements: %d claimed, %d coins\n",
                 s.quests.claimed, s.quests.stars, s.quests.coins, s.achievements.claimed, s.achievements.coins);
    std::fprintf(out, "bot: largest %s %.2f ms, peak memory %ld kB (VmHWM)\n", frameWhat, largestFrameMs, peakKb);
    std::fprintf(out, "bot: start coins=%d unlocked=%d stars=%d cashed=%d\n", s.start.coins, s.start.unlocked,
                 s.start.stars, s.start.cashed);
    std::fprintf(out, "bot: end coins=%d unlocked=%d stars=%d cashed=%d earned=%d spent=%d peak_kb=%ld\n", s.end.coins,
                 s.end.unlocked, s.end.stars, s.end.cashed, s.coinsEarned, s.coinsSpent, peakKb);
}

}  // namespace bot
