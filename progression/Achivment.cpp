/*
 * Tracks one running count against three goals that are paid one after another. Change() and Add()
 * move the count and tell AchivmentManager when the current phase can be claimed; Claim() pays
 * that phase, after which CurrentPhase() moves on to the next. Which phase is current is not
 * stored but worked out from the count and the claimed marks on each call, so progress, texts and
 * claiming all agree. Without a manager, counting still works and nobody is told.
 */
#include "progression/Achivment.hpp"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>

#include "persistence/Player.hpp"
#include "progression/AchivmentManager.hpp"
#include "ui/Strings.hpp"

namespace {

// Indexed by the action's enum value, so the order must match the enum. A missing entry would
// still compile and leave an empty key at the end.
constexpr std::array<std::string_view, kAchivmnetAndQuestTypeCount> kAchivmentNames = {
    Strings::Key("achievement.name.pass_level"),
    Strings::Key("achievement.name.more_slot_use"),
    Strings::Key("achievement.name.get_coin"),
    Strings::Key("achievement.name.undo_use"),
    Strings::Key("achievement.name.shuffle_use"),
    Strings::Key("achievement.name.hint_use"),
    Strings::Key("achievement.name.get_daily_wheel"),
    Strings::Key("achievement.name.made_match"),
    Strings::Key("achievement.name.get_stars"),
    Strings::Key("achievement.name.win_with_3_stars"),
    Strings::Key("achievement.name.win_with_more_than_2_stars"),
    Strings::Key("achievement.name.win_with_more_than_1_stars"),
    Strings::Key("achievement.name.unlock_background"),
    Strings::Key("achievement.name.open_chest"),
    Strings::Key("achievement.name.pass_daily_level"),
    Strings::Key("achievement.name.go_shopping"),
    Strings::Key("achievement.name.perk_use"),
};

// Same order as the names above. Each text is formatted with one value, the current phase's goal.
constexpr std::array<std::string_view, kAchivmnetAndQuestTypeCount> kAchivmentDescriptions = {
    Strings::Key("achievement.desc.pass_level"),
    Strings::Key("achievement.desc.more_slot_use"),
    Strings::Key("achievement.desc.get_coin"),
    Strings::Key("achievement.desc.undo_use"),
    Strings::Key("achievement.desc.shuffle_use"),
    Strings::Key("achievement.desc.hint_use"),
    Strings::Key("achievement.desc.get_daily_wheel"),
    Strings::Key("achievement.desc.made_match"),
    Strings::Key("achievement.desc.get_stars"),
    Strings::Key("achievement.desc.win_with_3_stars"),
    Strings::Key("achievement.desc.win_with_more_than_2_stars"),
    Strings::Key("achievement.desc.win_with_more_than_1_stars"),
    Strings::Key("achievement.desc.unlock_background"),
    Strings::Key("achievement.desc.open_chest"),
    Strings::Key("achievement.desc.pass_daily_level"),
    Strings::Key("achievement.desc.go_shopping"),
    Strings::Key("achievement.desc.perk_use"),
};

// Outside the seventeen actions.
int IndexOf(AchivmnetAndQuestType type) {
    const int index = static_cast<int>(type);
    return index >= 0 && index < kAchivmnetAndQuestTypeCount ? index : -1;
}

}  // namespace

// Indices outside 0..2 do not fail: below 0 gives the first phase, above 2 the third.
AchivmentPhase& Achivment::Phase(int index) {
    return index <= 0 ? FirstPhase : index == 1 ? SecondPhase : ThirdPhase;
}

const AchivmentPhase& Achivment::CurrentPhase() const {
    // Both halves matter. A phase that is reached but unpaid stays current, so with goals 10, 20
    // and 30 and a count of 25 the first phase is still shown until it is claimed. A claimed phase
    // becomes current again if the count drops below its goal.
    auto done = [this](const AchivmentPhase& p) { return mNumber >= p.Goal && p.Claimed(); };
    if (!done(FirstPhase)) return FirstPhase;
    if (!done(SecondPhase)) return SecondPhase;
    return ThirdPhase;
}

AchivmentPhase& Achivment::CurrentPhase() {
    // Reuses the const search. Casting the const away is allowed because this overload runs on an
    // object that is not const.
    return const_cast<AchivmentPhase&>(static_cast<const Achivment&>(*this).CurrentPhase());
}

float Achivment::Progress() const {
    // At least 1, so a goal of 0 cannot cause a division by zero.
    const int goal = std::max(CurrentPhase().Goal, 1);
    return std::min(1.0f, static_cast<float>(mNumber) / static_cast<float>(goal));
}

std::string Achivment::ProgressAmount() const {
    return std::to_string(mNumber) + "/" + std::to_string(CurrentPhase().Goal);
}

void Achivment::Change(int amount) {
    mNumber = std::max(amount, 0);
    // This tests the state, not the moment of crossing: with a goal of 10 unclaimed, changing to
    // 12 and then to 13 tells the manager twice. Listeners must cope with repeats.
    if (Progress() >= 1.0f && !IsCompleted()) {
        if (auto* manager = AchivmentManager::Instance()) manager->AchivmentAvailable(*this);
    }
}

void Achivment::Add(int amount) {
    // The sum is made in 64 bits so it cannot overflow. At INT_MAX, adding 1 stays at INT_MAX; 5
    // plus -8 gives 0.
    Change(static_cast<int>(std::clamp<std::int64_t>(std::int64_t{mNumber} + amount, 0, INT_MAX)));
}

bool Achivment::IsCompleted() const { return FirstPhase.Claimed() && SecondPhase.Claimed() && ThirdPhase.Claimed(); }

bool Achivment::IsClaimable() const {
    const AchivmentPhase& phase = CurrentPhase();
    // The claimed check is needed because the third phase stays current after it has been paid.
    return !phase.Claimed() && mNumber >= phase.Goal;
}

bool Achivment::Claim() {
    if (!IsClaimable()) return false;
    // Taken before the mark is set. Afterwards CurrentPhase() would give the next phase, and the
    // wrong reward would be paid.
    AchivmentPhase& phase = CurrentPhase();
    // Marked before paying, so a handler that re-enters cannot pay it twice.
    phase.ChangeClaim(true);
    if (auto* player = Player::Instance()) player->AddCoin(phase.Reward, false);
    if (auto* manager = AchivmentManager::Instance()) manager->AchivmentClaim(*this, phase);
    return true;
}

std::string Achivment::Name() const {
    const int index = IndexOf(Type);
    return Strings::Get(index < 0 ? Strings::Key("achievement.unnamed") : kAchivmentNames[static_cast<std::size_t>(index)]);
}

std::string Achivment::Description() const {
    const int index = IndexOf(Type);
    // An action without a text of its own reads as the coin one.
    const std::string_view key = index < 0 ? Strings::Key("achievement.desc.get_coin")
                                           : kAchivmentDescriptions[static_cast<std::size_t>(index)];
    // The goal is the current phase's, so the text changes once a phase is claimed.
    return Strings::Format(key, {std::to_string(CurrentPhase().Goal)});
}
