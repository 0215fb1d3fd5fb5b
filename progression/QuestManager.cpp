/*
 * Runs the day's quests: draws them from the catalogue or restores the saved ones, counts game
 * events towards them and stores the result. Load only fills staging fields; when the game starts,
 * OnGameStarted subscribes to the events and StartUp turns those fields, or a new draw, into the
 * current sequence. From then on the handlers lead to SetQuestDatail, which adds progress,
 * announces finished quests, checks the sequence and saves. Sequences point into AvailableQuests,
 * where progress is kept, so that list must not be resized or reordered while one is in use.
 */
#include "progression/QuestManager.hpp"

#include <algorithm>
#include <array>
#include <set>

#include <nlohmann/json.hpp>

#include "core/StrictJson.hpp"
#include "engine/ContentFile.hpp"

#include "core/DeckManager.hpp"
#include "core/GameManager.hpp"
#include "core/GamePlayManager.hpp"
#include "core/Level.hpp"
#include "core/PerkManager.hpp"
#include "core/AuthoredFile.hpp"
#include "engine/Log.hpp"
#include "engine/Random.hpp"
#include "engine/World.hpp"
#include "persistence/DataStore.hpp"
#include "progression/DailyChalengeManager.hpp"
#include "progression/DailyRewardManager.hpp"
#include "progression/DailyWheelManager.hpp"
#include "persistence/Player.hpp"
#include "progression/CustomizeManager.hpp"
#include "progression/ProgressGiftManager.hpp"
#include "store/ShopManager.hpp"

using engine::Log;

namespace {

constexpr std::int64_t kDay = 86400;
constexpr int kLargestGoal = 100000;
constexpr std::size_t kLargestCatalogue = 1000;
constexpr const char* kClaimedPhaseKey = "QuestClaimedPhase";

std::string Key(const char* name, int i) { return name + std::to_string(i); }

// A missing manager or perk counts as locked, so DrawQuests leaves out quests that rely on it.
bool PerkLocked(PerksType type) {
    auto* perks = PerkManager::Instance();
    const Perk* perk = perks ? perks->GetPerkWithType(type) : nullptr;
    return !perk || perk->IsLock();
}

int UnlockedLevel() { return Player::Instance() ? Player::Instance()->UnlockedLevel() : 1; }

}  // namespace

int OwnedBoardBackgrounds() {
    auto* customs = CustomizeManager::Instance();
    if (!customs) return 0;
    int owned = 0;
    for (const Custom* board : customs->GetCustomesWithType(Custom::CustomeType::BoardBackground)) {
        owned += board && board->IsUnlock() ? 1 : 0;
    }
    return owned;
}

namespace {

}  // namespace

bool QuestManager::IsLocked() const { return UnlockedLevel() < UnlockLevel; }

std::int64_t QuestManager::Now() const { return world().wallClock().LocalEpochSeconds(); }

bool QuestManager::IsFinished() const { return !mCurrentSequence || mCurrentSequence->IsFinished(Now()); }

// Only the game start is listened to here. The counting handlers are added when it comes, so
// changes to the player before that count towards no quest.
void QuestManager::Start() {
    mSubscriptions.push_back(GameManager::OnGameStarted.Subscribe([this] { OnGameStarted(); }));
}

void QuestManager::OnGameStarted() {
    // A second game start must not subscribe again, or one match would count twice.
    if (!mCounting) {
        mCounting = true;
        mKnownUnlocked = UnlockedLevel();
        mSubscriptions.push_back(Player::OnLevelUnlocked.Subscribe([this](int level) {
            // An announcement of a level already reached adds nothing: with 12 known, 12 or lower
            // is ignored and 13 adds one.
            if (level <= mKnownUnlocked) return;
            mKnownUnlocked = level;
            SetQuestDatail(AchivmnetAndQuestType::PassLevel, 1);
        }));
        mSubscriptions.push_back(Player::OnCoinChanged.Subscribe([this](int current, int last, bool) {
            // A rise from 100 to 130 adds 30. Spending lowers the total and takes nothing back
            // from the quest.
            if (current > last) SetQuestDatail(AchivmnetAndQuestType::GetCoin, current - last);
        }));
        mSubscriptions.push_back(PerkManager::OnPerkActived.Subscribe([this](Perk* perk) {
            // Counted before the null check, so an event without a perk still counts as a general
            // use. A hint advances both PerkUse and HintUse.
            SetQuestDatail(AchivmnetAndQuestType::PerkUse, 1);
            if (!perk) return;
            switch (perk->Type()) {
                case PerksType::Hint: SetQuestDatail(AchivmnetAndQuestType::HintUse, 1); break;
                case PerksType::Shuffle: SetQuestDatail(AchivmnetAndQuestType::ShuffleUse, 1); break;
                case PerksType::Undo: SetQuestDatail(AchivmnetAndQuestType::UndoUse, 1); break;
            }
        }));
        mSubscriptions.push_back(
            DeckManager::OnDeckUnlock.Subscribe([this] { SetQuestDatail(AchivmnetAndQuestType::MoreSlotUse, 1); }));
        mSubscriptions.push_back(GamePlayManager::OnMatchMade.Subscribe(
            [this](const BlockList&) { SetQuestDatail(AchivmnetAndQuestType::MadeMatch, 1); }));
        mSubscriptions.push_back(GamePlayManager::OnGameStateChanged.Subscribe(
            [this](StateOfGame current, StateOfGame last) { CountLevelEnd(current, last); }));
        mSubscriptions.push_back(ProgressGiftManager::OnGiftClaimed.Subscribe(
            [this](ProgressGift&) { SetQuestDatail(AchivmnetAndQuestType::OpenChest, 1); }));
        mSubscriptions.push_back(CustomizeManager::OnCustomeEquiped.Subscribe([this](Custom& custom, bool isBought) {
            if (!isBought || custom.TypeOfCustome() != Custom::CustomeType::BoardBackground) return;
            SetQuestDatail(AchivmnetAndQuestType::UnlockBackground, OwnedBoardBackgrounds());
        }));
        mSubscriptions.push_back(ShopManager::OnFreeGiftClaimed.Subscribe([this](const Reward& gift) {
            // Free shop gifts advance the same action as the progression chests above and the
            // daily rewards below.
            SetQuestDatail(AchivmnetAndQuestType::OpenChest, 1);
            if (gift.TypeOfGift == RewardType::Coin) SetQuestDatail(AchivmnetAndQuestType::GoShopping, gift.Amount);
        }));
        // A replayed daily day is not announced again, so it counts once.
        mSubscriptions.push_back(DailyChalengeManager::OnDailyLevelFinished.Subscribe(
            [this](DailyLevel&) { SetQuestDatail(AchivmnetAndQuestType::PassDailyLevel, 1); }));
        mSubscriptions.push_back(DailyWheelManager::OnWheelRotated.Subscribe(
            [this](DailyGift&) { SetQuestDatail(AchivmnetAndQuestType::GetDailyWheel, 1); }));
        mSubscriptions.push_back(DailyRewardManager::OnDailyRewardClaimed.Subscribe(
            [this](const Reward&) { SetQuestDatail(AchivmnetAndQuestType::OpenChest, 1); }));
        mSubscriptions.push_back(ShopManager::OnIAPClaimed.Subscribe([this](IAP& iap) {
            SetQuestDatail(AchivmnetAndQuestType::GoShopping, iap.GetReward(RewardType::Coin).Amount);
        }));
    }
    // Comes after the subscriptions, so events raised while StartUp pays pending phases find their
    // handlers in place.
    StartUp();
}

// Turns a level's state changes into star progress. The start of a level remembers how many stars
// were claimed already, and completion counts only those above that number: a level with 2 claimed
// stars replayed for 3 adds 1 to GetStars. The quests for winning with stars look at the result
// alone, so a replay advances them too.
void QuestManager::CountLevelEnd(StateOfGame current, StateOfGame last) {
    auto* game = GamePlayManager::Instance();
    const Level* level = game ? game->CurrentLevel : nullptr;
    if (!level) return;
    if (current == StateOfGame::Initialize || (current == StateOfGame::Game && last == StateOfGame::Initialize)) {
        // Initialize takes a fresh baseline each time. The step from it into Game takes one only
        // when this level has none yet, so stars claimed between the two do not raise the
        // baseline.
        if (mStartedLevel != level || current == StateOfGame::Initialize) mClaimedAtStart = level->ClaimedStarNumber();
        mStartedLevel = level;
        return;
    }
    // A nested change may have moved on already; only a completion that is
    // still current counts.
    if (current != StateOfGame::Complete || game->GameState() != StateOfGame::Complete) return;
    const int stars = level->StarNumber();
    // When the start of this level was not seen, the stars claimed by now serve as the baseline.
    const int claimedBefore = mStartedLevel == level ? mClaimedAtStart : level->ClaimedStarNumber();
    if (stars > claimedBefore) SetQuestDatail(AchivmnetAndQuestType::GetStars, stars - claimedBefore);
    // The three steps add up: one star advances the first action, two stars the first two, and
    // three stars all of them.
    if (stars > 0) SetQuestDatail(AchivmnetAndQuestType::WinWithMoreThan1Stars, 1);
    if (stars > 1) SetQuestDatail(AchivmnetAndQuestType::WinWithMoreThan2Stars, 1);
    if (stars > 2) SetQuestDatail(AchivmnetAndQuestType::WinWith3Stars, 1);
    // Forgets the baseline, so it cannot be used for a later run of the same level.
    mStartedLevel = nullptr;
}

// The way in for all counted progress. A quest past its goal stays at the goal through AddAmount's
// clamp, but it is announced again with each further event of its kind until it is claimed, so
// listeners must cope with repeats.
void QuestManager::SetQuestDatail(AchivmnetAndQuestType type, int amount) {
    if (!mCurrentSequence) return;
    for (Quest* quest : mCurrentSequence->Quests) {
        if (!quest || quest->TypeOfQuest != type) continue;
        quest->AddAmount(amount);
        if (quest->Finished() && !quest->Claimed) OnQuestFinished.Invoke(*quest);
    }
    // The check and the save come after the loop, so claims made by listeners of OnQuestFinished
    // are part of what is stored. Both run even when no quest matched.
    CheckSeqIsFinished();
    Save();
}

void QuestManager::CheckSeqIsFinished() {
    if (mCurrentSequence && mCurrentSequence->IsFinished(Now())) OnQuestSequenceFinished.Invoke(*mCurrentSequence);
}

// Replacing the sequence destroys the previous one, so pointers to it must not be kept. Its quests
// live on in AvailableQuests.
void QuestManager::SetSequence(std::vector<Quest*> list, std::int64_t startDate, int starAmount,
                               std::optional<int> claimedPhase) {
    mCurrentSequence = std::make_unique<QuestSequence>(std::move(list), startDate, starAmount, claimedPhase);
}

// Fills two easy, two normal and one hard slot without using an action twice. Quests whose feature
// or perk is still locked are left out first, the rest are sorted into pools by hardness, and each
// slot takes a random quest from its pool. A slot with an empty pool is skipped, so the list can
// be shorter than five.
std::vector<Quest*> QuestManager::DrawQuests() {
    const int unlocked = UnlockedLevel();
    const bool hintLocked = PerkLocked(PerksType::Hint);
    const bool undoLocked = PerkLocked(PerksType::Undo);
    const bool shuffleLocked = PerkLocked(PerksType::Shuffle);
    std::array<std::vector<Quest*>, 3> pools;
    for (Quest& quest : AvailableQuests) {
        const auto t = quest.TypeOfQuest;
        if (t == AchivmnetAndQuestType::PassDailyLevel && unlocked < GameRules::kDailyChalengeUnlockLevel) continue;
        if (t == AchivmnetAndQuestType::GetDailyWheel && unlocked < GameRules::kDailyWheelUnlockLevel) continue;
        if (t == AchivmnetAndQuestType::UnlockBackground && unlocked < GameRules::kCustomizeUnlockLevel) continue;
        // PerkUse depends on the hint perk alone: while that is locked, general perk quests stay
        // out even if another perk is open.
        if ((t == AchivmnetAndQuestType::PerkUse || t == AchivmnetAndQuestType::HintUse) && hintLocked) continue;
        if (t == AchivmnetAndQuestType::UndoUse && undoLocked) continue;
        if (t == AchivmnetAndQuestType::ShuffleUse && shuffleLocked) continue;
        pools[static_cast<std::size_t>(quest.HardnessOfQuest)].push_back(&quest);
    }
    constexpr std::array<Quest::Hardness, kQuestCount> kSlots = {Quest::Hardness::Easy, Quest::Hardness::Easy,
                                                                Quest::Hardness::Normal, Quest::Hardness::Normal,
                                                                Quest::Hardness::Hard};
    std::vector<Quest*> drawn;
    for (Quest::Hardness hardness : kSlots) {
        auto& pool = pools[static_cast<std::size_t>(hardness)];
        if (pool.empty()) {
            Log::Warning("quest slot " + std::to_string(drawn.size() + 1) +
                         " left empty: no quest of a new action in its pool");
            continue;
        }
        Quest* pick = pool[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(pool.size())))];
        // The pick is the catalogue's own entry and may hold progress and a claim from an earlier
        // day, so both are wiped.
        pick->ChangeAmount(0);
        pick->SetClaim(false);
        drawn.push_back(pick);
        // Goes through all pools, not just the one drawn from: an easy GetCoin pick also removes
        // the normal and hard GetCoin quests.
        for (auto& p : pools) {
            std::erase_if(p, [&](const Quest* q) { return q->TypeOfQuest == pick->TypeOfQuest; });
        }
    }
    return drawn;
}

void QuestManager::StartUp() {
    const std::int64_t now = Now();
    // Rounds down to the start of the local day: 100000 gives 86400. Adding kDay before the second
    // modulo keeps this right for negative times, where -1 gives -86400 instead of 0.
    const std::int64_t midnight = now - ((now % kDay) + kDay) % kDay;
    // Sequences start at midnight, so a new list is due at the next local midnight and not 24
    // hours after the last visit. A clock set back makes the difference negative and keeps the
    // saved list, unless that list is empty or did not fit the catalogue.
    if (now - mLastSequenceSatrt >= kDay || !mStoredListValid || quests.empty()) {
        SetSequence(DrawQuests(), midnight, 0, 0);
    } else {
        for (std::size_t i = 0; i < quests.size(); ++i) {
            // ChangeAmount clamps the saved amount to the goal in today's catalogue: 15 saved
            // against a goal since lowered to 10 becomes 10, a finished quest. It must run before
            // the sequence looks for phases to pay.
            quests[i]->ChangeAmount(i < questAmounts.size() ? questAmounts[i] : 0);
            quests[i]->SetClaim(i < qauestClaimed.size() && qauestClaimed[i]);
        }
        SetSequence(quests, mLastSequenceSatrt, sequenceStar, mStoredPhase);
        // Phases reached before the game last stopped and not paid then are paid now.
        mCurrentSequence->CheckToClaimRewards();
    }
    // Stores a new draw, or the phases just paid, without waiting for the first counted event.
    Save();
}

// Finds the entry by address, which works because sequences point into this list. The result is
// the number Load turns back into a pointer; -1 is skipped there like an unused slot.
int QuestManager::IndexOf(const Quest* quest) const {
    for (std::size_t i = 0; i < AvailableQuests.size(); ++i) {
        if (&AvailableQuests[i] == quest) return static_cast<int>(i);
    }
    return -1;
}

// Needs AvailableQuests filled first, since saved indexes are checked against it and turned into
// pointers. No quest is changed here; amounts and claims wait in lists of their own until StartUp
// applies them.
bool QuestManager::Load() {
    mLastSequenceSatrt = DataStore::Load("QuestTime", std::int64_t{0});
    sequenceStar = DataStore::Load("QuestSequenceStars", 0);
    mStoredPhase.reset();
    // The default of -1 tells a save without this key from one that holds phase 0; in the first
    // case mStoredPhase stays empty.
    const int phase = DataStore::Load(kClaimedPhaseKey, -1);
    if (phase >= 0) mStoredPhase = phase;
    quests.clear();
    questAmounts.clear();
    qauestClaimed.clear();
    mStoredListValid = true;
    std::set<int> seen;
    for (int i = 0; i < kQuestCount; ++i) {
        const int index = DataStore::Load(Key("Quest", i), -1);
        if (index < 0) continue;
        // A list that no longer fits the catalogue is drawn anew rather than guessed.
        if (index >= static_cast<int>(AvailableQuests.size()) || !seen.insert(index).second) {
            Log::Warning("saved quest " + std::to_string(i) + " names catalogue entry " + std::to_string(index) +
                         " of " + std::to_string(AvailableQuests.size()) + "; a new list will be drawn");
            mStoredListValid = false;
            continue;
        }
        // The three lists grow together, so after a skipped slot the same position in each still
        // belongs to the same quest.
        quests.push_back(&AvailableQuests[static_cast<std::size_t>(index)]);
        questAmounts.push_back(DataStore::Load(Key("QuestAmount", i), 0));
        qauestClaimed.push_back(DataStore::Load(Key("QuestClaimed", i), false));
    }
    return true;
}

void QuestManager::Save() {
    // Before StartUp there is no sequence, and returning here leaves the stored progress
    // untouched.
    if (!mCurrentSequence) return;
    DataStore::Save("QuestTime", mCurrentSequence->StartTime);
    DataStore::Save("QuestSequenceStars", mCurrentSequence->StarAmount());
    DataStore::Save(kClaimedPhaseKey, static_cast<int>(mCurrentSequence->ClaimedPhase));
    const auto& list = mCurrentSequence->Quests;
    for (int i = 0; i < kQuestCount; ++i) {
        if (i >= static_cast<int>(list.size())) break;
        DataStore::Save(Key("Quest", i), IndexOf(list[static_cast<std::size_t>(i)]));
        DataStore::Save(Key("QuestAmount", i), list[static_cast<std::size_t>(i)]->Amount);
        DataStore::Save(Key("QuestClaimed", i), list[static_cast<std::size_t>(i)]->Claimed);
    }
}

// Checks a catalogue entry by entry and then as a whole, since entries that are each valid can
// still leave a daily slot with nothing to draw. The first fault ends the parse with no quests and
// a reason.
QuestManager::Parsed QuestManager::Parse(std::string_view json) {
    Parsed parsed;
    auto fail = [&](const std::string& why) {
        parsed.quests.clear();
        parsed.error = why;
        return parsed;
    };
    std::string jsonError;
    const auto parsedDoc = ParseStrictJson(json, jsonError);
    if (!parsedDoc) return fail(jsonError);
    const nlohmann::json& doc = *parsedDoc;
    if (!doc.is_object() || doc.size() != 1 || !doc.contains("quests") || !doc["quests"].is_array()) {
        return fail("expected an object with only a \"quests\" list");
    }
    const auto& list = doc["quests"];
    if (list.size() > kLargestCatalogue) return fail("more than " + std::to_string(kLargestCatalogue) + " quests");
    std::array<std::set<AchivmnetAndQuestType>, 3> typesByHardness;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const auto& entry = list[i];
        const std::string at = "quest " + std::to_string(i) + ": ";
        // Exactly three members, with all three names present, leaves no room for an extra or
        // misspelt key.
        if (!entry.is_object() || entry.size() != 3 || !entry.contains("type") || !entry.contains("goal") ||
            !entry.contains("hardness")) {
            return fail(at + "expected exactly \"type\", \"goal\" and \"hardness\"");
        }
        if (!entry["type"].is_string()) return fail(at + "\"type\" is not a text");
        const auto type = ParseAchivmnetAndQuestType(entry["type"].get<std::string>());
        if (!type) return fail(at + "unknown action \"" + entry["type"].get<std::string>() + "\"");
        if (!entry["goal"].is_number_integer()) return fail(at + "\"goal\" is not a whole number");
        const auto goal = entry["goal"].get<std::int64_t>();
        // Tested in 64 bits, before the cast to int below could change an oversized value.
        if (goal < 1 || goal > kLargestGoal) return fail(at + "\"goal\" must be 1.." + std::to_string(kLargestGoal));
        if (!entry["hardness"].is_string()) return fail(at + "\"hardness\" is not a text");
        const std::string hardness = entry["hardness"].get<std::string>();
        Quest quest(*type, static_cast<int>(goal), 0);
        if (hardness == "Easy") {
            quest.HardnessOfQuest = Quest::Hardness::Easy;
        } else if (hardness == "Normal") {
            quest.HardnessOfQuest = Quest::Hardness::Normal;
        } else if (hardness == "Hard") {
            quest.HardnessOfQuest = Quest::Hardness::Hard;
        } else {
            return fail(at + "unknown hardness \"" + hardness + "\" (Easy, Normal or Hard)");
        }
        // A set, because two easy quests of the same action can fill only one slot between them
        // and must count once.
        typesByHardness[static_cast<std::size_t>(quest.HardnessOfQuest)].insert(*type);
        parsed.quests.push_back(quest);
    }
    // Every slot must fill at a player's first start, with every perk and the
    // daily challenge still locked and earlier slots having taken their actions.
    const std::set<AchivmnetAndQuestType> kLockedEarly = {
        AchivmnetAndQuestType::PassDailyLevel, AchivmnetAndQuestType::PerkUse, AchivmnetAndQuestType::HintUse,
        AchivmnetAndQuestType::UndoUse, AchivmnetAndQuestType::ShuffleUse, AchivmnetAndQuestType::GetDailyWheel,
        AchivmnetAndQuestType::UnlockBackground};
    auto usable = [&](std::size_t pool) {
        std::size_t n = 0;
        for (auto t : typesByHardness[pool]) n += kLockedEarly.count(t) ? 0 : 1;
        return n;
    };
    // Slots are drawn easy, easy, normal, normal, hard, and each pick takes its action out of all
    // pools. In the worst case one action is gone before the second easy slot, three before the
    // second normal and four before the hard one, so each pool needs one more than that: 2, 4 and
    // 5.
    if (usable(0) < 2 || usable(1) < 4 || usable(2) < 5) {
        return fail("the pools cannot always fill five slots of different actions: a new player needs at least 2 "
                    "easy, 4 normal and 5 hard actions that need no perk or feature still locked");
    }
    return parsed;
}

std::vector<Quest> QuestManager::LoadFile(const std::filesystem::path& path) {
    // Without a parsed result the catalogue is empty, and DrawQuests then logs a warning for each
    // slot and returns no quests.
    auto parsed = ReadAuthoredFile(path, "quest catalogue", "the game runs without quests", &Parse);
    return parsed ? std::move(parsed->quests) : std::vector<Quest>{};
}
