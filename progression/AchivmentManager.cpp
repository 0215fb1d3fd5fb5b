/*
 * Keeps the achievements counting by listening to events from the rest of the game. Some events
 * add to a count, while others set it from a fresh tally of the player's state, so repeating them
 * does not count twice. Each Achivment decides for itself when a phase can be claimed and calls
 * back here, where the news is passed on to listeners and a claim is saved. The list comes from an
 * authored JSON file that Parse() accepts whole or not at all; counts and claimed marks are kept
 * apart from it in DataStore, under keys made from the action's name.
 */
#include "progression/AchivmentManager.hpp"

#include <algorithm>
#include <cstdint>
#include <set>

#include <nlohmann/json.hpp>

#include "core/StrictJson.hpp"
#include "engine/ContentFile.hpp"

#include "core/DeckManager.hpp"
#include "core/GameManager.hpp"
#include "core/GamePlayManager.hpp"
#include "core/LevelManager.hpp"
#include "core/PerkManager.hpp"
#include "core/AuthoredFile.hpp"
#include "engine/Log.hpp"
#include "persistence/DataStore.hpp"
#include "progression/DailyChalengeManager.hpp"
#include "progression/DailyRewardManager.hpp"
#include "progression/DailyWheelManager.hpp"
#include "persistence/Player.hpp"
#include "progression/CustomizeManager.hpp"
#include "progression/ProgressGiftManager.hpp"
#include "progression/QuestManager.hpp"
#include "store/ShopManager.hpp"

using engine::Log;

namespace {

// Both limits fit an int, which the casts in Parse() rely on. Goals this size are also exact as
// floats, so Achivment::Progress() cannot round up to 1 just short of a goal.
constexpr std::int64_t kLargestGoal = 10000000;
constexpr std::int64_t kLargestReward = 100000;
const char* const kPhaseKeys[3] = {"P01", "P02", "P03"};

}  // namespace

// Without a player the level counts as 1. The unlock level itself is open: with UnLockLevel at 10,
// level 9 is locked and 10 is not. Counting does not check this, so counts grow while locked.
bool AchivmentManager::Locked() const {
    const Player* player = Player::Instance();
    return (player ? player->UnlockedLevel() : 1) < UnLockLevel;
}

// Searches from the end, so the last achievement of an action wins. Null when the list has none;
// the callers then drop the count, which lets a list leave actions out.
Achivment* AchivmentManager::Last(AchivmnetAndQuestType type) {
    for (auto it = Achivments.rbegin(); it != Achivments.rend(); ++it) {
        if (it->Type == type) return &*it;
    }
    return nullptr;
}

void AchivmentManager::AddToAchivment(AchivmnetAndQuestType type, int amount) {
    if (Achivment* a = Last(type)) a->Add(amount);
}

// Sets the count instead of adding to it, for actions whose total can be read from the game's
// state.
void AchivmentManager::ChangeAchvmentAmount(AchivmnetAndQuestType type, int amount) {
    if (Achivment* a = Last(type)) a->Change(amount);
}

void AchivmentManager::AchivmentClaim(Achivment& achivment, AchivmentPhase& phase) {
    // Listeners run before the save, so changes they make to achievements are stored with the
    // claim.
    OnAchivementClaimed.Invoke(achivment, phase);
    Save();
}

void AchivmentManager::AchivmentAvailable(Achivment& achivment) { OnAchimentAvailable.Invoke(achivment); }

bool AchivmentManager::AnyAchimentAvalable() const {
    if (Locked()) return false;
    // A full bar on an unfinished achievement means a phase is waiting to be claimed, since a
    // phase that is reached and paid is no longer the current one.
    return std::any_of(Achivments.begin(), Achivments.end(),
                       [](const Achivment& a) { return !a.IsCompleted() && a.Progress() >= 1.0f; });
}

// The pointers lead into Achivments, so they must not be kept once that list is replaced or
// resized.
std::vector<Achivment*> AchivmentManager::DisplayOrder() {
    std::vector<Achivment*> order;
    for (Achivment& a : Achivments) order.push_back(&a);
    std::stable_sort(order.begin(), order.end(),
                     [](const Achivment* a, const Achivment* b) { return a->Progress() < b->Progress(); });
    // The sort is stable, so the order by progress survives within each group. With A at 0.2, B at
    // 1.0 and C completed, the steps give A B C, then C A B, and after the reversal B A C:
    // claimable first, completed last.
    std::stable_sort(order.begin(), order.end(), [](const Achivment* a, const Achivment* b) {
        return a->IsCompleted() && !b->IsCompleted();
    });
    // The window walks this list from its end, so it shows the most advanced first.
    std::reverse(order.begin(), order.end());
    return order;
}

// The handlers capture this, so they must not run after the manager is gone. Call it once: a
// second call would subscribe again and each event would count double.
void AchivmentManager::Start() {
    mSubscriptions.push_back(
        DeckManager::OnDeckUnlock.Subscribe([this] { AddToAchivment(AchivmnetAndQuestType::MoreSlotUse, 1); }));
    mSubscriptions.push_back(GameManager::OnGameStarted.Subscribe([this] { RecountAtStart(); }));
    mSubscriptions.push_back(PerkManager::OnPerkActived.Subscribe([this](Perk* perk) {
        AddToAchivment(AchivmnetAndQuestType::PerkUse, 1);
        // The general count above includes a null perk; the counts by type need to know which perk
        // it was.
        if (!perk) return;
        switch (perk->Type()) {
            case PerksType::Hint: AddToAchivment(AchivmnetAndQuestType::HintUse, 1); break;
            case PerksType::Shuffle: AddToAchivment(AchivmnetAndQuestType::ShuffleUse, 1); break;
            case PerksType::Undo: AddToAchivment(AchivmnetAndQuestType::UndoUse, 1); break;
        }
    }));
    mSubscriptions.push_back(Player::OnLevelUnlocked.Subscribe(
        [this](int level) { ChangeAchvmentAmount(AchivmnetAndQuestType::PassLevel, level); }));
    mSubscriptions.push_back(Player::OnCoinChanged.Subscribe([this](int current, int last, bool) {
        // Only gains count, and spending takes nothing back: 100 to 150 adds 50, while 150 to 120
        // adds nothing.
        if (current > last) AddToAchivment(AchivmnetAndQuestType::GetCoin, current - last);
    }));
    mSubscriptions.push_back(GamePlayManager::OnMatchMade.Subscribe(
        [this](const BlockList&) { AddToAchivment(AchivmnetAndQuestType::MadeMatch, 1); }));
    mSubscriptions.push_back(GamePlayManager::OnGameStateChanged.Subscribe(
        [this](StateOfGame current, StateOfGame) { RecountAfterLevel(current); }));
    mSubscriptions.push_back(ProgressGiftManager::OnGiftClaimed.Subscribe([this](ProgressGift&) {
        // Chests opened elsewhere (the daily reward, the shop's gift) were
        // counted one by one; the chest count must not take them back.
        if (Achivment* a = Last(AchivmnetAndQuestType::OpenChest)) a->Change(std::max(a->Number(), ClaimedChests()));
    }));
    mSubscriptions.push_back(CustomizeManager::OnCustomeEquiped.Subscribe([this](Custom& custom, bool) {
        // Other kinds of custom item do not touch this count. The owned backgrounds are counted
        // anew, so equipping the same one again adds nothing.
        if (custom.TypeOfCustome() == Custom::CustomeType::BoardBackground) {
            ChangeAchvmentAmount(AchivmnetAndQuestType::UnlockBackground, OwnedBoardBackgrounds());
        }
    }));
    mSubscriptions.push_back(ShopManager::OnFreeGiftClaimed.Subscribe([this](const Reward& gift) {
        AddToAchivment(AchivmnetAndQuestType::OpenChest, 1);
        // The shopping count is in coins received, not in visits or purchases: a gift of 50 coins
        // adds 50.
        if (gift.TypeOfGift == RewardType::Coin) AddToAchivment(AchivmnetAndQuestType::GoShopping, gift.Amount);
    }));
    mSubscriptions.push_back(DailyChalengeManager::OnDailyLevelFinished.Subscribe(
        [this](DailyLevel&) { AddToAchivment(AchivmnetAndQuestType::PassDailyLevel, 1); }));
    mSubscriptions.push_back(DailyWheelManager::OnWheelRotated.Subscribe(
        [this](DailyGift&) { AddToAchivment(AchivmnetAndQuestType::GetDailyWheel, 1); }));
    mSubscriptions.push_back(DailyRewardManager::OnDailyRewardClaimed.Subscribe(
        [this](const Reward&) { AddToAchivment(AchivmnetAndQuestType::OpenChest, 1); }));
    mSubscriptions.push_back(ShopManager::OnIAPClaimed.Subscribe([this](IAP& iap) {
        // A purchase that brings no coins leaves the shopping count alone.
        const int coins = iap.GetReward(RewardType::Coin).Amount;
        if (coins > 0) AddToAchivment(AchivmnetAndQuestType::GoShopping, coins);
    }));
}

// Counts the claimed gifts of the progress track only. Without its manager the answer is 0, which
// callers combine with std::max so that the stored count is not lowered.
int AchivmentManager::ClaimedChests() const {
    auto* gifts = ProgressGiftManager::Instance();
    if (!gifts) return 0;
    return static_cast<int>(std::count_if(gifts->GiftsOfStage.begin(), gifts->GiftsOfStage.end(),
                                          [](const ProgressGift& g) { return g.Claimed; }));
}

// Tallies all available levels from scratch, so replaying a level cannot count its stars twice.
// Without a level manager the old counts stay.
void AchivmentManager::RecountStars() {
    auto* levels = LevelManager::Instance();
    if (!levels) return;
    int stars = 0, three = 0, twoPlus = 0, onePlus = 0;
    for (const NormalLevel* level : levels->AvailableLevels()) {
        const int s = level->StarNumber();
        // One level can count in several groups. Levels with 3, 2 and 0 stars give 5 stars in
        // total, one level with three, two with at least two, and two with at least one.
        stars += s;
        three += s > 2 ? 1 : 0;
        twoPlus += s > 1 ? 1 : 0;
        onePlus += s > 0 ? 1 : 0;
    }
    ChangeAchvmentAmount(AchivmnetAndQuestType::GetStars, stars);
    ChangeAchvmentAmount(AchivmnetAndQuestType::WinWith3Stars, three);
    ChangeAchvmentAmount(AchivmnetAndQuestType::WinWithMoreThan2Stars, twoPlus);
    ChangeAchvmentAmount(AchivmnetAndQuestType::WinWithMoreThan1Stars, onePlus);
}

// Brings the counts that can be read from the game's state up to date, including progress made
// while no handler was listening. Counts built purely from events are left alone, as there is
// nothing to tally them from.
void AchivmentManager::RecountAtStart() {
    if (const Player* player = Player::Instance()) {
        ChangeAchvmentAmount(AchivmnetAndQuestType::PassLevel, player->UnlockedLevel());
    }
    RecountStars();
    ChangeAchvmentAmount(AchivmnetAndQuestType::UnlockBackground, OwnedBoardBackgrounds());
}

void AchivmentManager::RecountAfterLevel(StateOfGame current) {
    auto* game = GamePlayManager::Instance();
    // A nested change may have moved on already; only a completion that is still current counts.
    if (current != StateOfGame::Complete || !game || game->GameState() != StateOfGame::Complete) return;
    RecountStars();
    // The larger number wins: with 5 chests counted and 3 claimed gifts the count stays 5, and
    // with 7 gifts it rises to 7.
    if (Achivment* a = Last(AchivmnetAndQuestType::OpenChest)) a->Change(std::max(a->Number(), ClaimedChests()));
}

// Fills counts and claimed marks into the achievements already in the list, so the list must be in
// place first. Missing entries read as 0 and unclaimed, as on a fresh start.
bool AchivmentManager::Load() {
    for (Achivment& a : Achivments) {
        const std::string name(AchivmnetAndQuestTypeName(a.Type));
        a.Change(DataStore::Load(name, 0));
        // Each phase has its own key, the action's name followed by P01, P02 or P03. Save() builds
        // the same keys, and changing either side would lose stored claims.
        for (int i = 0; i < 3; ++i) a.Phase(i).ChangeClaim(DataStore::Load(name + kPhaseKeys[i], false));
    }
    return true;
}

void AchivmentManager::Save() {
    for (Achivment& a : Achivments) {
        const std::string name(AchivmnetAndQuestTypeName(a.Type));
        DataStore::Save(name, a.Number());
        for (int i = 0; i < 3; ++i) DataStore::Save(name + kPhaseKeys[i], a.Phase(i).Claimed());
    }
}

// Checks an authored list strictly and stops at the first problem, with an error that names the
// entry, counted from 0, and the phase, counted from 1.
AchivmentManager::Parsed AchivmentManager::Parse(std::string_view json) {
    Parsed parsed;
    auto fail = [&](const std::string& why) {
        // Entries read before the problem are dropped too, so an error never comes with half a
        // list.
        parsed.achivments.clear();
        parsed.error = why;
        return parsed;
    };
    std::string jsonError;
    const auto parsedDoc = ParseStrictJson(json, jsonError);
    if (!parsedDoc) return fail(jsonError);
    const nlohmann::json& doc = *parsedDoc;
    // The exact size together with the named keys rules out extra keys, so a misspelt one is
    // reported instead of ignored. The entries and phases below are checked the same way.
    if (!doc.is_object() || doc.size() != 1 || !doc.contains("achievements") || !doc["achievements"].is_array()) {
        return fail("expected an object with only an \"achievements\" list");
    }
    std::set<AchivmnetAndQuestType> seen;
    const auto& list = doc["achievements"];
    for (std::size_t i = 0; i < list.size(); ++i) {
        const auto& entry = list[i];
        const std::string at = "achievement " + std::to_string(i) + ": ";
        if (!entry.is_object() || entry.size() != 3 || !entry.contains("type") || !entry.contains("icon") ||
            !entry.contains("phases")) {
            return fail(at + "expected exactly \"type\", \"icon\" and \"phases\"");
        }
        if (!entry["type"].is_string()) return fail(at + "\"type\" is not a text");
        const auto type = ParseAchivmnetAndQuestType(entry["type"].get<std::string>());
        if (!type) return fail(at + "unknown action \"" + entry["type"].get<std::string>() + "\"");
        // Counting goes to the last achievement of an action; a second one would never move.
        if (!seen.insert(*type).second) return fail(at + "a second achievement of the same action");
        if (!entry["icon"].is_string()) return fail(at + "\"icon\" is not a text");
        const auto& phases = entry["phases"];
        if (!phases.is_array() || phases.size() != 3) return fail(at + "\"phases\" must list exactly three phases");
        Achivment achivment;
        achivment.Type = *type;
        achivment.Icon = entry["icon"].get<std::string>();
        // Starting from 0 makes the first goal at least 1.
        std::int64_t lastGoal = 0;
        for (int p = 0; p < 3; ++p) {
            const auto& phase = phases[static_cast<std::size_t>(p)];
            const std::string pat = at + "phase " + std::to_string(p + 1) + ": ";
            // A number written with a fraction, even 5.0, is not an integer to the JSON library
            // and is refused.
            if (!phase.is_object() || phase.size() != 2 || !phase.contains("goal") || !phase.contains("reward") ||
                !phase["goal"].is_number_integer() || !phase["reward"].is_number_integer()) {
                return fail(pat + "expected whole numbers \"goal\" and \"reward\" only");
            }
            const auto goal = phase["goal"].get<std::int64_t>();
            const auto reward = phase["reward"].get<std::int64_t>();
            // Equal goals are refused as well: 10, 10, 20 fails at phase 2. The range is checked
            // in 64 bits, before the casts to int below could cut a large value down.
            if (goal <= lastGoal || goal > kLargestGoal) return fail(pat + "goals must rise, up to " + std::to_string(kLargestGoal));
            if (reward < 1 || reward > kLargestReward) return fail(pat + "reward must be 1.." + std::to_string(kLargestReward));
            lastGoal = goal;
            achivment.Phase(p).Goal = static_cast<int>(goal);
            achivment.Phase(p).Reward = static_cast<int>(reward);
        }
        parsed.achivments.push_back(std::move(achivment));
    }
    return parsed;
}

// A file that cannot be used gives an empty list. Last() then finds nothing and the event handlers
// do no counting, so the caller needs no special case.
std::vector<Achivment> AchivmentManager::LoadFile(const std::filesystem::path& path) {
    auto parsed = ReadAuthoredFile(path, "achievement list", "the game runs without achievements", &Parse);
    return parsed ? std::move(parsed->achivments) : std::vector<Achivment>{};
}
