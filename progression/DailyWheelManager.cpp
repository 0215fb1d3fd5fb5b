/*
 * Runs a prize wheel in two steps around a stored debt: BeginSpin takes the ticket and records the
 * drawn segment, FinishSpin removes the record and pays. If the game stops in between, Load finds
 * the record and Start pays it. Ticket changes made in play pass through ChangeTickect, which
 * masks, announces and saves the count. DailyGifts has to be filled before Load, because the
 * recorded segment is checked against it.
 */
#include "progression/DailyWheelManager.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/ContentFile.hpp"
#include "core/AuthoredFile.hpp"
#include "engine/Log.hpp"
#include "engine/PreferenceStore.hpp"
#include "engine/Random.hpp"
#include "persistence/DataStore.hpp"
#include "persistence/Player.hpp"
#include "progression/RewardExtention.hpp"
#include "ui/Strings.hpp"
#include "ui/UIAlert.hpp"

using engine::Log;

// With no player in the world the level counts as 1.
bool DailyWheelManager::Locked() {
    const Player* player = Player::Instance();
    return (player ? player->UnlockedLevel() : 1) < UnlockLevel;
}

// Load only notes an owed spin and leaves the payment to this point, since a gift added before its
// owner has loaded could be overwritten by that load.
void DailyWheelManager::Start() {
    for (DailyGift& gift : DailyGifts) {
        if (!gift.Icon.empty()) gift.Reward.SetIcon(gift.Icon);
    }
    // Every saved state is read by now (the store loads at its first frame, before this one).
    if (mOwedSpin >= 0) {
        Log::Info("the wheel stopped with the game on segment " + std::to_string(mOwedSpin) + "; its gift is paid now");
        FinishSpin();
    }
}

void DailyWheelManager::AddTicket(int ticket) {
    // Summed in 64 bits: a huge grant saturates rather than wrapping to a negative count.
    const long long sum = static_cast<long long>(WheelTickets()) + ticket;
    // The lower bound matters for negative grants: 3 tickets and a grant of -5 leave 0.
    ChangeTickect(static_cast<int>(std::clamp<long long>(sum, 0, RewardExtention::kLargestAmount)));
}

void DailyWheelManager::ChangeTickect(int Amount) {
    const int old = WheelTickets();
    const int now = std::max(0, Amount);
    mEncriptedTickect = SecureInt::Encrypt(now);
    // Raised even when the count stays the same, and before Save, so listeners can read the new
    // count from memory but not yet rely on the store.
    OnTicketChanged.Invoke(now, old);
    Save();
}

// A negative amount is refused because subtracting it would add tickets: Pay(-3) would give three.
// An amount of 0 passes and still raises the change event.
bool DailyWheelManager::Pay(int amount) {
    if (amount < 0 || WheelTickets() < amount) {
        UIAlertManager::Show(Strings::Get("alert.no_ticket"));
        return false;
    }
    ChangeTickect(WheelTickets() - amount);
    return true;
}

int DailyWheelManager::GetRewardIndex() const {
    if (DailyGifts.empty()) return -1;
    double total = 0.0;
    for (const DailyGift& gift : DailyGifts) total += gift.Chance;
    // A point on the line of the weights laid end to end; the segment it falls in wins.
    const double point = static_cast<double>(engine::Random::Value()) * total;
    double upTo = 0.0;
    for (std::size_t i = 0; i < DailyGifts.size(); ++i) {
        upTo += DailyGifts[i].Chance;
        if (point < upTo) return static_cast<int>(i);
    }
    // Reached when the point is not below the total, as with a random value of exactly 1; the last
    // segment then wins.
    return static_cast<int>(DailyGifts.size()) - 1;
}

void DailyWheelManager::ClaimReward(int index) {
    if (index < 0 || index >= static_cast<int>(DailyGifts.size())) {
        Log::Warning("wheel gift " + std::to_string(index) + " does not exist; nothing paid");
        return;
    }
    DailyGift& gift = DailyGifts[static_cast<std::size_t>(index)];
    // Handlers receive the table's own entry by reference, so a change they make goes into the
    // reward paid next and stays in the table for later spins.
    OnWheelRotated.Invoke(gift);
    gift.Reward.Claim({0.0f, 0.0f}, false);
}

int DailyWheelManager::BeginSpin(bool withTicket) {
    // A second spin is refused while one is owed, because its draw would replace the unpaid
    // segment in memory and under the key.
    if (!HasGifts() || mOwedSpin >= 0) return -1;
    engine::PrefsTransaction write;
    if (withTicket && !Pay(1)) return -1;
    // The result is fixed here, before any turning: the index returned is the one FinishSpin pays,
    // so the wheel shown has to stop on it.
    mOwedSpin = GetRewardIndex();
    engine::PlayerPrefs::SetInt(kOwedSpinKey, mOwedSpin);
    if (!write.Commit()) Log::Error("the wheel's spin could not be written; it is kept in memory");
    return mOwedSpin;
}

void DailyWheelManager::FinishSpin() {
    if (mOwedSpin < 0) return;
    // Cleared before the gift is paid, so a call to FinishSpin from a handler of the win returns
    // at once instead of paying again.
    const int index = std::exchange(mOwedSpin, -1);
    engine::PrefsTransaction write;
    engine::PlayerPrefs::DeleteKey(kOwedSpinKey);
    ClaimReward(index);
    // The gift's own owners (coins, perks, tickets) placed their values; the pass writes them with the key's removal.
    if (auto* store = DataStore::Instance()) store->SaveDatas();
    if (!write.Commit()) Log::Error("the wheel's gift could not be written; it is kept in memory");
}

bool DailyWheelManager::Load() {
    mEncriptedTickect = DataStore::Load("WheelTicket", SecureInt::Zero);
    // A damaged value would unmask to a negative count.
    if (WheelTickets() < 0) mEncriptedTickect = SecureInt::Zero;
    // Reset first, so a repeated load takes the stored key as the only source of a debt.
    mOwedSpin = -1;
    // When the table is missing, mOwedSpin stays -1 although the key remains. BeginSpin refuses to
    // run without segments, so it cannot overwrite that key meanwhile.
    if (engine::PlayerPrefs::HasKey(kOwedSpinKey)) {
        const int owed = engine::PlayerPrefs::GetInt(kOwedSpinKey, -1);
        if (owed >= 0 && owed < static_cast<int>(DailyGifts.size())) {
            mOwedSpin = owed;
        } else if (!HasGifts()) {
            // The table was refused this start: the owed gift waits for a start that can pay it.
            Log::Warning("a wheel spin is owed but the wheel has no segments this start; it stays owed");
        } else {
            Log::Warning("saved wheel spin " + std::to_string(owed) + " is not a segment of the wheel; dropped");
            engine::PlayerPrefs::DeleteKey(kOwedSpinKey);
        }
    }
    return true;
}

void DailyWheelManager::Save() { DataStore::Save("WheelTicket", mEncriptedTickect); }

DailyWheelManager::Parsed DailyWheelManager::Parse(std::string_view json) {
    Parsed result;
    // Takes the message by value, so text built from the gift count is complete before the list is
    // cleared.
    auto fail = [&](std::string message) {
        result.gifts.clear();
        result.error = std::move(message);
        return result;
    };
    const auto root = nlohmann::json::parse(json.begin(), json.end(), nullptr, false);
    if (root.is_discarded()) return fail("the wheel file is not valid JSON");
    if (!root.is_object() || !root.contains("segments") || !root["segments"].is_array()) {
        return fail("the wheel file has no \"segments\" list");
    }
    const auto& segments = root["segments"];
    if (segments.size() != kSegments) {
        return fail("the wheel file lists " + std::to_string(segments.size()) + " segments, not eight");
    }
    for (const auto& node : segments) {
        const std::string at = "segment " + std::to_string(result.gifts.size() + 1) + ": ";
        if (!node.is_object()) return fail(at + "not an object");
        if (!node.contains("chance") || !node["chance"].is_number()) return fail(at + "\"chance\" is missing or not a number");
        const double chance = node["chance"].get<double>();
        // A weight of 0 could not win its own stretch of the line, and a negative one would move
        // the running sum in GetRewardIndex backwards. The finite test is needed as well, since
        // NaN would pass both comparisons.
        if (!std::isfinite(chance) || chance <= 0.0 || chance > 1e6) {
            return fail(at + "chance " + node["chance"].dump() + " is not a weight above 0");
        }
        if (!node.contains("reward")) return fail(at + "\"reward\" is missing");
        std::string problem;
        auto reward = RewardExtention::Read(node["reward"], &problem);
        if (!reward) return fail(at + problem);
        DailyGift gift;
        gift.Reward = *reward;
        gift.Chance = static_cast<float>(chance);
        // The picture is optional: without one Icon stays empty and Start leaves the reward's icon
        // as it is.
        if (node.contains("icon")) {
            if (!node["icon"].is_string()) return fail(at + "\"icon\" is not a picture name");
            gift.Icon = node["icon"].get<std::string>();
        }
        result.gifts.push_back(std::move(gift));
    }
    return result;
}

// An empty result makes HasGifts false, and BeginSpin then returns -1 without taking a ticket.
std::vector<DailyGift> DailyWheelManager::LoadFile(const std::filesystem::path& path) {
    auto parsed = ReadAuthoredFile(path, "lucky wheel table", "the wheel stays closed", &Parse);
    return parsed ? std::move(parsed->gifts) : std::vector<DailyGift>{};
}
