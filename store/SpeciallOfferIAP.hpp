#pragma once
#include <cstdint>

#include "store/IAP.hpp"

enum class SpecialType { None = 0, Starter = 1, WheelTicket = 2, BestOffer = 3 };

// A discounted bundle on offer for a limited time once started; bought once at most.
class SpeciallOfferIAP : public IAP {
public:
    static constexpr int kThreeDays = 259200;

    SpecialType TypeOfSpecial = SpecialType::None;
    int AvailableTime = kThreeDays;  // seconds
    bool Consumed = false;

    IAPModel IAPType() const override { return IAPModel::Special; }
    std::int64_t StartTime() const { return mStartTime; }
    // Seconds left at `now` (epoch seconds); 0 or less once run out.
    float RemainingTime(std::int64_t now) const { return static_cast<float>(AvailableTime - (now - mStartTime)); }
    // Starts the clock; the offer itself, or null when it was bought already.
    SpeciallOfferIAP* StartSpecial(std::int64_t satrtTime) {
        mStartTime = satrtTime;
        return Consumed ? nullptr : this;
    }

private:
    std::int64_t mStartTime = 0;
};
