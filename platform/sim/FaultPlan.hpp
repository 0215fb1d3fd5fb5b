#pragma once
#include <array>
#include <string>
#include <string_view>

namespace sim {

// What a simulated market gets wrong on purpose, to try the game's paths for
// every failure. Written as a comma-separated list of faults, each optionally
// with ":N" to happen only the next N times (without it, always):
//   refuse-connect, fail-prices, cancel-payment, fail-payment, fail-consume,
//   refund, fail-list
// e.g. "fail-consume:1,refund:2". A file holds the same list, one or more
// faults a line, "#" starting a comment.
class FaultPlan {
public:
    enum class Fault {
        RefuseConnect,  // the connection answers that billing is not available
        FailPrices,     // the product query fails
        CancelPayment,  // the payment sheet is left without paying
        FailPayment,    // the payment fails after the player paid
        FailConsume,    // a consume fails and the purchase stays the player's
        Refund,         // a payment is refunded right after it was taken
        FailList,       // the purchase list query fails
    };
    static constexpr int kFaultCount = 7;
    static constexpr int kAlways = -1;

    static std::string_view Name(Fault fault);
    // False, with *error naming the bad entry, for anything that is not a plan.
    static bool Parse(std::string_view text, FaultPlan* plan, std::string* error);
    static bool LoadFile(const std::string& path, FaultPlan* plan, std::string* error);

    void Set(Fault fault, int times) { mRemaining[static_cast<int>(fault)] = times; }
    // True when the fault happens now; counts it down.
    bool Take(Fault fault);
    bool Empty() const;
    std::string Describe() const;

private:
    std::array<int, kFaultCount> mRemaining{};
};

}  // namespace sim
