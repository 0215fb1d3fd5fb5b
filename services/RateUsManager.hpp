#pragma once
#include "engine/Object.hpp"
#include "engine/Singleton.hpp"

// Whether the player rated the running version; asks again after an update.
class RateUsManager : public engine::Behaviour, public engine::Singleton<RateUsManager> {
public:
    static constexpr const char* kRateKey = "rate";
    static constexpr const char* kNever = "n";

    bool IsRated() const { return mIsRated; }
    bool IsFirstTime() const { return mIsFirstTime; }

    // Opens the market page and records the rating for this version.
    void Rate();
    void OpenRateus();
    // Opens the rate-us window, telling it whether the player never rated.
    void CheckRateUs();

protected:
    void Awake() override;

private:
    bool mIsRated = false;
    bool mIsFirstTime = true;
};
