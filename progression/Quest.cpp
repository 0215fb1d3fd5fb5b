/*
 * Keeps one quest's progress within its goal, pays its stars and words its line for the player.
 * Progress comes in through AddAmount or ChangeAmount, Finished follows from it, and Claim pays on
 * that condition. The star reward and the icon are worked out on first use and then kept, so the
 * quest's type and hardness must be settled before.
 */
#include "progression/Quest.hpp"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>

#include "engine/Log.hpp"
#include "persistence/Player.hpp"
#include "progression/AchivmentManager.hpp"
#include "progression/QuestManager.hpp"
#include "ui/Strings.hpp"

namespace {

// Description indexes this by the enum's numeric value, so the order must match
// AchivmnetAndQuestType; two swapped lines would show the wrong text without an error.
constexpr std::array<std::string_view, kAchivmnetAndQuestTypeCount> kQuestTexts = {
    Strings::Key("quest.pass_level"),
    Strings::Key("quest.more_slot_use"),
    Strings::Key("quest.get_coin"),
    Strings::Key("quest.undo_use"),
    Strings::Key("quest.shuffle_use"),
    Strings::Key("quest.hint_use"),
    Strings::Key("quest.get_daily_wheel"),
    Strings::Key("quest.made_match"),
    Strings::Key("quest.get_stars"),
    Strings::Key("quest.win_with_3_stars"),
    Strings::Key("quest.win_with_more_than_2_stars"),
    Strings::Key("quest.win_with_more_than_1_stars"),
    Strings::Key("quest.unlock_background"),
    Strings::Key("quest.open_chest"),
    Strings::Key("quest.pass_daily_level"),
    Strings::Key("quest.go_shopping"),
    Strings::Key("quest.perk_use"),
};

// Adds in 64 bits, so INT_MAX plus 1 stays INT_MAX instead of overflowing.
int ClampedSum(int a, int b) {
    return static_cast<int>(std::clamp<std::int64_t>(std::int64_t{a} + b, INT_MIN, INT_MAX));
}

}  // namespace

Quest::Quest(AchivmnetAndQuestType type, int goal, int amount) : TypeOfQuest(type), Goal(goal), Amount(amount) {}

int Quest::StarsFor(Hardness hardness) {
    switch (hardness) {
        case Hardness::Easy: return 5;
        case Hardness::Normal: return 10;
        case Hardness::Hard: return 20;
    }
    return 0;
}

const Reward& Quest::StarReward() {
    if (!mReward) mReward = Reward(RewardType::QuestStar, StarsFor(HardnessOfQuest));
    return *mReward;
}

const std::string& Quest::Icon() {
    if (!mIcon) {
        // Set before the search, so a search that finds nothing is remembered as well and not
        // repeated.
        mIcon = std::string();
        if (auto* achievements = AchivmentManager::Instance()) {
            for (const Achivment& a : achievements->Achivments) {
                if (a.Type == TypeOfQuest) {
                    mIcon = a.Icon;
                    break;
                }
            }
        }
    }
    return *mIcon;
}

// With a Goal of 10, -3 becomes 0 and 14 becomes 10. The inner max keeps the range valid for a
// negative Goal, as std::clamp needs its low bound not above the high one.
void Quest::ChangeAmount(int amount) { Amount = std::clamp(amount, 0, std::max(Goal, 0)); }

void Quest::AddAmount(int amount) { ChangeAmount(ClampedSum(Amount, amount)); }

void Quest::Claim(engine::Vector2 pos) {
    if (!Finished() || Claimed) return;
    Claimed = true;
    StarReward().Claim(pos, true);
}

void Quest::Skip() {
    if (auto* quests = QuestManager::Instance()) quests->CheckSeqIsFinished();
    // The analytics event "QuestSkiped" joins when analytics reports design events.
    engine::Log::Debug("quest skipped: " + std::string(AchivmnetAndQuestTypeName(TypeOfQuest)));
}

std::string QuestExtention::Description(const Quest& quest) {
    const int index = static_cast<int>(quest.TypeOfQuest);
    if (index < 0 || index >= kAchivmnetAndQuestTypeCount) return Strings::Get("quest.unknown");
    int shown = quest.Goal;
    // A level goal reads as the level to reach, counted from where the player stands.
    if (quest.TypeOfQuest == AchivmnetAndQuestType::PassLevel) {
        const int unlocked = Player::Instance() ? Player::Instance()->UnlockedLevel() : 1;
        // At unlocked level 12 with 2 of 5 done this shows 12 + 3 = 15. Passing a level raises
        // both the unlocked level and Amount by one, so the target stays put.
        shown = ClampedSum(unlocked, quest.Goal - quest.Amount);
    }
    return Strings::Format(kQuestTexts[static_cast<std::size_t>(index)], {std::to_string(shown)});
}
