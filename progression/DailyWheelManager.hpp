#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/GameRules.hpp"
#include "engine/Event.hpp"
#include "engine/Object.hpp"
#include "persistence/IDataClient.hpp"
#include "persistence/SecureValue.hpp"
#include "progression/DailyGift.hpp"

// The lucky wheel: eight segments drawn by weight, spun for a ticket or a
// rewarded video. Tickets are kept masked in memory and saved masked
// ("WheelTicket").
class DailyWheelManager : public engine::Behaviour, public engine::Singleton<DailyWheelManager>, public IDataClient {
public:
    using TicketChangeCallBack = std::function<void(int newCount, int oldCount)>;
    using WheelRotateCallBack = std::function<void(DailyGift& gift)>;
    static inline engine::Event<int, int> OnTicketChanged;
    static inline engine::Event<DailyGift&> OnWheelRotated;

    static constexpr int UnlockLevel = GameRules::kDailyWheelUnlockLevel;
    static constexpr int kSegments = 8;

    // Scene setting: the segments in order. Empty when the authored table was
    // refused: the wheel then stays closed.
    std::vector<DailyGift> DailyGifts;

    int WheelTickets() const { return SecureInt::Decrypt(mEncriptedTickect); }
    static bool Locked();
    // Whether the wheel can be spun at all (its table was accepted).
    bool HasGifts() const { return static_cast<int>(DailyGifts.size()) == kSegments; }

    void AddTicket(int ticket);
    // Never below 0; raises OnTicketChanged and saves.
    void ChangeTickect(int Amount);
    // False, with the notice, when fewer tickets than asked are left.
    bool Pay(int amount);
    // A segment drawn by weight; -1 when there are no segments.
    int GetRewardIndex() const;
    // Announces the win, then pays the segment's gift.
    void ClaimReward(int index);

    // A spin in two steps that outlive a kill between them. BeginSpin takes the
    // ticket (when asked to), draws the segment and records it as owed, in one
    // write; FinishSpin pays the owed segment and forgets it, in one write. So a
    // game stopped while the wheel turns has spent the ticket and still owes the
    // gift, which its next start pays: never lost, never paid twice.
    // BeginSpin returns the segment, or -1 (no ticket, no segments, a spin owed already).
    int BeginSpin(bool withTicket);
    void FinishSpin();
    // The segment drawn and not yet paid; -1 when none.
    int OwedSpin() const { return mOwedSpin; }
    static constexpr const char* kOwedSpinKey = "WheelSpinGift";

    bool Load() override;
    void Save() override;

    // ---- authored content ---------------------------------------------------
    struct Parsed {
        std::vector<DailyGift> gifts;
        std::string error;
        bool ok() const { return error.empty(); }
    };
    // {"segments": [{"reward": {"type": "Coin", "amount": 100}, "chance": 0.2, "icon": "ui/coin"}, ... eight]}
    // Every chance a finite number above 0: a zero or negative weight is refused.
    static Parsed Parse(std::string_view json);
    // The segments, or none with an error line.
    static std::vector<DailyGift> LoadFile(const std::filesystem::path& path);

protected:
    void Start() override;

private:
    int mEncriptedTickect = SecureInt::Zero;
    int mOwedSpin = -1;
};
