/*
 * Hands a reward to the owner of its kind of goods and finds the picture to show for it. Claim
 * checks the kind and the amount, then looks up the player, the perk manager, the daily wheel or
 * the running quest sequence at that moment; when the owner is absent the reward is dropped with a
 * warning, not kept for later. Quest stars can lead back into Claim, because
 * QuestSequence::AddStar pays the phases they reach.
 */
#include "progression/Reward.hpp"

#include "core/PerkManager.hpp"
#include "engine/Log.hpp"
#include "persistence/Player.hpp"
#include "progression/DailyWheelManager.hpp"
#include "progression/ProgressGiftManager.hpp"
#include "progression/QuestManager.hpp"
#include "progression/RewardExtention.hpp"
#include "ui/UIItemDropedManager.hpp"

using engine::Log;

namespace {

void ChargePerk(PerksType type, int amount) {
    if (auto* perks = PerkManager::Instance()) {
        perks->ChargeAPerk(type, amount);
    } else {
        Log::Warning(std::string("perk reward of ") + std::to_string(amount) + " " + PerksTypeName(type) +
                     " dropped: no perk manager in the world");
    }
}

// Perk settings may name their icon without its folder.
std::string PerkPicture(PerksType type) {
    if (auto* perks = PerkManager::Instance()) {
        for (const PerkData& data : perks->PerksData) {
            // An entry of the right type without a picture is passed over, so a later one can
            // still supply it. "hint" becomes "ui/hint", while a name that already has a folder is
            // returned unchanged.
            if (data.Type != type || data.Image.empty()) continue;
            return data.Image.find('/') == std::string::npos ? "ui/" + data.Image : data.Image;
        }
    }
    // An empty result sends Icon to its fallback, the gift sign.
    return {};
}

}  // namespace

void Reward::Claim(engine::Vector2 pos, bool WithRewardShow) const {
    (void)WithRewardShow;  // the caller decides whether the reward is shown
    // The switch below has no default, so an unknown kind, such as a number cast to the enum,
    // would otherwise disappear without a log line.
    if (!RewardExtention::IsKnown(TypeOfGift)) {
        Log::Warning("reward of unknown kind " + std::to_string(static_cast<int>(TypeOfGift)) + " ignored");
        return;
    }
    // A negative amount would take goods away; an empty one has nothing to give.
    if (Amount <= 0) {
        // NoAds is a flag and its amount is not used, so an authored amount of 0 still has to get
        // through.
        if (TypeOfGift != RewardType::NoAds) {
            Log::Warning("reward of " + std::to_string(Amount) + " " + std::string(RewardExtention::EnumName(TypeOfGift)) +
                         " ignored: nothing to grant");
            return;
        }
    }
    switch (TypeOfGift) {
        case RewardType::Coin:
            if (auto* player = Player::Instance()) {
                player->AddCoin(Amount, false);
            } else {
                Log::Warning("coin reward of " + std::to_string(Amount) + " dropped: no player in the world");
            }
            break;
        case RewardType::Shuffle: ChargePerk(PerksType::Shuffle, Amount); break;
        case RewardType::Hint: ChargePerk(PerksType::Hint, Amount); break;
        case RewardType::Undo: ChargePerk(PerksType::Undo, Amount); break;
        case RewardType::NoAds:
            // Idempotent: the purchase that sells it sets the flag as well.
            if (auto* player = Player::Instance()) {
                player->SetNoAds(true);
                player->Save();
            } else {
                Log::Warning("no-ads reward dropped: no player in the world");
            }
            break;
        case RewardType::WheelTicket:
            if (auto* wheel = DailyWheelManager::Instance()) {
                wheel->AddTicket(Amount);
            } else {
                Log::Warning("wheel-ticket reward of " + std::to_string(Amount) + " dropped: no wheel in the world");
            }
            break;
        case RewardType::QuestStar: {
            auto* quests = QuestManager::Instance();
            // The manager can exist without a sequence, so both are checked before any star is
            // shown or added.
            QuestSequence* sequence = quests ? quests->CurrentSequence() : nullptr;
            if (!sequence) {
                Log::Warning("quest-star reward of " + std::to_string(Amount) + " dropped: no quest sequence running");
                break;
            }
            // The stars are the sequence's at once; the shower only shows them arriving.
            if (auto* drops = UIItemDropedManager::Instance()) {
                drops->DropQuestStar({pos.x, pos.y, 0.0f}, Amount);
            }
            // AddStar caps the total at the last threshold and may claim phase rewards before it
            // returns: 28 stars plus 5 make 33, which pays the second phase if it is still unpaid.
            sequence->AddStar(Amount);
            break;
        }
    }
}

std::string Reward::Icon(bool IsBig) const {
    auto* gifts = ProgressGiftManager::Instance();
    auto sign = [&]() -> std::string {
        if (!gifts) return {};
        // GiftSign is indexed by the number of the kind, so its entries must follow the order of
        // RewardType. A list that is too short gives an empty name instead of a read past its end.
        const int index = static_cast<int>(TypeOfGift);
        if (index < 0 || index >= static_cast<int>(gifts->GiftSign.size())) return {};
        return gifts->GiftSign[static_cast<std::size_t>(index)];
    };
    // Only the large icon uses the reward's own picture; the small one depends on the kind alone.
    if (IsBig) return mIcon.empty() ? sign() : mIcon;
    switch (TypeOfGift) {
        case RewardType::Coin: return gifts ? gifts->SmallCoin : std::string();
        case RewardType::Shuffle:
        case RewardType::Hint:
        case RewardType::Undo: {
            // The case labels admit three kinds, so what is neither Hint nor Undo here is Shuffle.
            const PerksType perk = TypeOfGift == RewardType::Hint    ? PerksType::Hint
                                   : TypeOfGift == RewardType::Undo ? PerksType::Undo
                                                                    : PerksType::Shuffle;
            std::string picture = PerkPicture(perk);
            return picture.empty() ? sign() : picture;
        }
        default: return sign();
    }
}

std::string Reward::Name() const { return RewardExtention::Name(TypeOfGift); }
