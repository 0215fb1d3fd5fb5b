/*
 * Places the chests along the levels and keeps which of them were opened. A chest's level is not
 * stored: it is the running sum of the goals up to and including its own, so the order of
 * GiftsOfStage decides every lookup. The saved flags go by index in the same list, which therefore
 * has to be filled before Load. A claim comes back through TellAProgressGiftClaimed.
 */
#include "progression/ProgressGiftManager.hpp"

#include <cstdint>

#include "core/GameRules.hpp"
#include "core/Level.hpp"
#include "core/StrictJson.hpp"
#include "engine/ContentFile.hpp"
#include "engine/Log.hpp"
#include "persistence/DataStore.hpp"
#include "persistence/Player.hpp"
#include "progression/RewardExtention.hpp"

using engine::Log;

namespace {

// Far above any real stretch; keeps sums and counters in range.
constexpr std::int64_t kLargestGoal = 100000;

std::string At(std::size_t index) { return "chest " + std::to_string(index) + ": "; }

}  // namespace

const std::vector<ProgressGift*>& ProgressGiftManager::AvailableGift() {
    if (mAvailableReady) return mAvailableGift;
    const int last = Player::Instance() ? Player::Instance()->MaxLevel() : GameRules::kMaxLevel;
    std::int64_t level = 0;
    for (ProgressGift& gift : GiftsOfStage) {
        level += gift.PassedLevelGoal;
        // Goals of 15, 15 and 20 put chests at levels 15, 30 and 50; with a last level of 40 the
        // third is left out. Parsed goals are at least 1, so later chests lie further still and
        // the loop can stop.
        if (level > last) break;
        mAvailableGift.push_back(&gift);
    }
    mAvailableReady = true;
    return mAvailableGift;
}

void ProgressGiftManager::TellAProgressGiftClaimed(ProgressGift& gift) {
    // Saved before the event, so listeners run with the claim already handed to the data store.
    Save();
    OnGiftClaimed.Invoke(gift);
}

ProgressGift* ProgressGiftManager::NextGift(int levelNumber) {
    if (levelNumber < 1) return nullptr;
    std::int64_t sum = 0;
    for (ProgressGift* gift : AvailableGift()) {
        sum += gift->PassedLevelGoal;
        // With goals of 15 and 15, level 15 still belongs to the first chest and level 16 to the
        // second. An opened chest is returned too, so callers must check Claimed.
        if (sum >= levelNumber) return gift;
    }
    return nullptr;
}

bool ProgressGiftManager::IsProgressAvailableThisLevel(const Level& level) {
    const ProgressGift* gift = NextGift(level.LevelNumber);
    return gift && !gift->Claimed;
}

int ProgressGiftManager::GetLevelNumerOfGift(const ProgressGift& gift) const {
    std::int64_t sum = 0;
    for (const ProgressGift& g : GiftsOfStage) {
        sum += g.PassedLevelGoal;
        // Compared by address: a copy with the same goal and reward is not found and gives 0.
        if (&g == &gift) return static_cast<int>(sum);
    }
    return 0;
}

bool ProgressGiftManager::Load() {
    for (std::size_t i = 0; i < GiftsOfStage.size(); ++i) {
        // Reordering the list or inserting a chest would move saved claims onto other chests.
        GiftsOfStage[i].SetClaim(DataStore::Load(kKeyPrefix + std::to_string(i), false));
    }
    return true;
}

void ProgressGiftManager::Save() {
    for (std::size_t i = 0; i < GiftsOfStage.size(); ++i) {
        DataStore::Save(kKeyPrefix + std::to_string(i), GiftsOfStage[i].Claimed);
    }
}

void ProgressGiftManager::UseDefaultPictures() {
    SmallCoin = "ui/coin";
    GiftSign = {"ui/coin",        "ui/perk_shuffle", "ui/perk_hint",  "ui/perk_undo",
                "ui/gift_noads",  "ui/gift_ticket",   "ui/star_filled"};
}

ProgressGiftManager::Parsed ProgressGiftManager::Parse(std::string_view json) {
    Parsed result;
    auto fail = [&](std::string message) {
        // Drops the chests read so far, so a fault in the third entry does not leave the first two
        // behind.
        result.gifts.clear();
        result.error = std::move(message);
        return result;
    };
    std::string error;
    const auto root = ParseStrictJson(json, error);
    if (!root) return fail("the chest file is refused: " + error);
    if (!root->is_object() || !root->contains("gifts") || !(*root)["gifts"].is_array()) {
        return fail("the chest file has no \"gifts\" list");
    }
    const auto& gifts = (*root)["gifts"];
    if (gifts.empty()) return fail("the chest file lists no chest");
    std::size_t index = 0;
    for (const auto& entry : gifts) {
        if (!entry.is_object()) return fail(At(index) + "not an object");
        if (!entry.contains("goal") || !entry["goal"].is_number_integer()) {
            return fail(At(index) + "\"goal\" is missing or not a whole number");
        }
        const auto goal = entry["goal"].get<std::int64_t>();
        // Checked in 64 bits before the narrowing below, so a goal of 5000000000 is refused
        // instead of being cut to another number.
        if (goal < 1 || goal > kLargestGoal) return fail(At(index) + "\"goal\" " + std::to_string(goal) + " is out of range");
        if (!entry.contains("reward") || !entry["reward"].is_object()) return fail(At(index) + "\"reward\" is missing");
        std::string problem;
        const auto reward = RewardExtention::Read(entry["reward"], &problem);
        if (!reward) return fail(At(index) + problem);
        result.gifts.emplace_back(static_cast<int>(goal), reward->TypeOfGift, reward->Amount);
        ++index;
    }
    return result;
}

std::vector<ProgressGift> ProgressGiftManager::LoadFile(const std::filesystem::path& path) {
    const engine::ContentFile file = engine::ReadContentFile(path);
    if (!file.ok()) {
        Log::Error("progress gifts: " + file.error + "; the game runs without chests");
        return {};
    }
    Parsed parsed = Parse(file.text);
    if (!parsed.ok()) {
        Log::Error("progress gifts refused (" + path.string() + "): " + parsed.error + "; the game runs without chests");
        return {};
    }
    Log::Info("progress gifts: " + std::to_string(parsed.gifts.size()) + " chests");
    return std::move(parsed.gifts);
}
