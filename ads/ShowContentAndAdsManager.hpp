#pragma once

// What runs between two levels: the rate-us prompt, the special offer or an
// interstitial, in turns counted over the run (never saved).
class ShowContentAndAdsManager {
public:
    static void PrepareAd();
    static void ShowContentOrAds();
    static bool IsVideoAvailable();

    static int NumberOfCall() { return mNumberOfCall; }
    // A fresh run (tests).
    static void Reset() {
        mNumberOfCall = 0;
        mRateShown = false;
    }

private:
    static inline int mNumberOfCall = 0;
    static inline bool mRateShown = false;
};
