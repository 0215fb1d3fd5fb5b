#pragma once
#include <algorithm>

// The game's rule numbers, in one place: the managers take their settings from
// here, and the level tools (which link no app and no window) deal, solve and
// validate layouts by the same numbers. Tuning that is authored content stays
// in content/ (the perks' prices and unlock levels live in content/perks.json;
// the perk defaults below are the built-in fallback and must agree with it, a
// test compares them).
namespace GameRules {

// The board: an even sheet is kColoumNumber square, an odd one a cell less.
inline constexpr int kColoumNumber = 9;
// Faces in each generated tile-face set: the most tile types a level may deal.
inline constexpr int kTileFacesPerSet = 24;

// The deck: 7 slots, 8 once the extra slot is bought for the current level.
inline constexpr int kBaseDeckSlotNumber = 7;
inline constexpr int kExtraDeckSlots = 1;
inline constexpr int kFullDeckSlotNumber = kBaseDeckSlotNumber + kExtraDeckSlots;
inline constexpr int kLastDeckCost = 300;  // coins for the extra slot

// The star bar: full at the start, drains 1 % per second of play, gains 5 %
// per match; at completion every quarter of it is a star, three at most.
inline constexpr float kBarDrainPerSecond = 0.01f;
inline constexpr float kBarGainPerMatch = 0.05f;
inline constexpr int kStarBarSteps = 4;
inline constexpr int kMaxStars = 3;
inline constexpr int StarsForBar(float bar) {
    return std::clamp(static_cast<int>(bar * static_cast<float>(kStarBarSteps)), 0, kMaxStars);
}
// Each newly earned star is cashed once into this many coins.
inline constexpr int kCoinsPerStar = 5;

// The main progression.
inline constexpr int kMaxLevel = 2120;

// Features open at these highest unlocked levels.
inline constexpr int kQuestUnlockLevel = 10;
inline constexpr int kCustomizeUnlockLevel = 16;
inline constexpr int kDailyWheelUnlockLevel = 21;
inline constexpr int kAchivmentUnlockLevel = 40;
inline constexpr int kDailyChalengeUnlockLevel = 50;
// Ads between and beside levels start at these.
inline constexpr int kStandardBannerStartLevel = 20;
inline constexpr int kInterstialVideoStartLevel = 30;

// The perks' built-in settings (content/perks.json is the source).
struct PerkRule {
    int Cost;         // coins per use without a charge
    float Duration;   // seconds of real time active after a use
    int UnlockLevel;  // highest unlocked level at which it opens
};
inline constexpr PerkRule kHint{60, 0.6f, 5};
inline constexpr PerkRule kShuffle{45, 1.2f, 8};
inline constexpr PerkRule kUndo{30, 0.4f, 12};
// A perk whose settings say nothing else opens here.
inline constexpr int kPerkUnlockLevel = kHint.UnlockLevel;

// Every tenth level is a harder one, marked as such on its buttons.
inline constexpr int kHardLevelEvery = 10;
constexpr bool IsHardLevel(int level) { return level > 0 && level % kHardLevelEvery == 0; }

}  // namespace GameRules
