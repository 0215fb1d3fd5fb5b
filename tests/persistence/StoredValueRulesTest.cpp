/*
 * Stores out-of-range values under the game's preference keys and checks that reading brings them
 * back into range. The first test works on the data layer alone: it walks the whole rule table,
 * writes values at and beyond each bound, and compares what both integer loads return. The second
 * writes bad values before the composition root starts, then reads them back through the player,
 * perk and level objects. In both, a warning must appear in the log exactly when a value was
 * changed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "core/GameRules.hpp"
#include "core/LevelManager.hpp"
#include "core/PerkManager.hpp"
#include "persistence/DataStore.hpp"
#include "persistence/Player.hpp"
#include "persistence/StoredValueRules.hpp"
#include "tests/support/RootFixture.hpp"
#include "tests/support/WorldFixture.hpp"

using engine::LogLevel;

namespace {

class StoredValueRulesTest : public testsupport::WorldTest {};

// The keys a rule covers: itself, or two members of its numbered family.
std::vector<std::string> KeysOf(const StoredValueRule& rule) {
    if (!rule.numbered) return {std::string(rule.key)};
    // One short and one long number, so the family match cannot depend on a fixed count of digits.
    return {std::string(rule.key) + "0", std::string(rule.key) + "2119"};
}

TEST_F(StoredValueRulesTest, EveryRuleBringsEveryStoredValueIntoItsRange) {
    ASSERT_FALSE(StoredValueRules::All().empty());
    for (const StoredValueRule& rule : StoredValueRules::All()) {
        ASSERT_LE(rule.min, rule.max) << rule.key;
        ASSERT_LE(rule.max, INT_MAX) << rule.key << ": these keys are read as ints";
        // The bounds are 64-bit, so min - 1 and max + 1 cannot wrap even when a bound sits at the
        // edge of int.
        const std::int64_t probes[] = {INT_MIN, rule.min - 1, rule.min, (rule.min + rule.max) / 2,
                                       rule.max, rule.max + 1, INT_MAX};
        for (const std::string& key : KeysOf(rule)) {
            for (std::int64_t stored : probes) {
                // A neighbour of a bound may not fit the int being stored: with max equal to
                // INT_MAX, max + 1 is skipped.
                if (stored < INT_MIN || stored > INT_MAX) continue;
                SCOPED_TRACE(key + " = " + std::to_string(stored));
                // Without this, a warning from an earlier probe could be taken for one about this
                // value.
                log.Clear();
                prefs().SetInt(key, static_cast<int>(stored));
                const std::int64_t expected = std::clamp(stored, rule.min, rule.max);
                EXPECT_EQ(DataStore::Load(key, 0), expected);
                EXPECT_EQ(DataStore::Load(key, std::int64_t{0}), expected);
                const bool logged = log.Contains(LogLevel::Warning, "\"" + key + "\" was " + std::to_string(stored));
                EXPECT_EQ(logged, expected != stored) << "a clamp is logged, a value in range is not";
            }
            prefs().DeleteKey(key);
            // The default is not clamped: 12345 must come back even where it lies above the rule's
            // max.
            EXPECT_EQ(DataStore::Load(key, 12345), 12345) << key << ": an absent key gives the caller's default";
        }
    }
    // Family members only: a key that merely starts like one is not covered.
    for (const char* free : {"StarOfLevel", "StarOfLevelX", "StarOfLevel-1", "coins", "Hints"}) {
        // Negative, so a lookup that wrongly matched "coin" or "Hint" by prefix would lift it to 0
        // and show up here.
        prefs().SetInt(free, -77);
        EXPECT_EQ(StoredValueRules::Find(free), nullptr) << free;
        EXPECT_EQ(DataStore::Load(free, 0), -77) << free;
    }
}

// The real composition root loading a file that holds what a probe of bad
// values put there: the player sees values in range.
class StoredValuesAtStartTest : public testsupport::RootTest {};

TEST_F(StoredValuesAtStartTest, TheGameStartsWithEveryValueInRange) {
    struct Case {
        int coin, unlock, hint, stars;
        int expectedCoin, expectedUnlock, expectedHint, expectedStars;
    };
    // Row one, for example: coins rise from -500 to 0, the unlocked level from 0 to 1, and 9 stars
    // fall to 3. The last row mixes one clamped value with three that must stay untouched.
    const Case cases[] = {
        {-500, 0, 1'000'000, 9, 0, 1, StoredValueRules::kMaxPerkCharge, 3},
        {INT_MIN, 99999, -4, -1, 0, GameRules::kMaxLevel, 0, 0},
        {INT_MAX, 40, 12, 2, StoredValueRules::kMaxCoin, 40, 12, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("coin " + std::to_string(c.coin));
        // The previous root goes before the store is wiped, so nothing it writes while closing can
        // leak into this case.
        root.reset();
        prefs().DeleteAll();
        prefs().SetInt("play", 3);
        prefs().SetInt("coin", c.coin);
        prefs().SetInt("unlock", c.unlock);
        prefs().SetInt("Hint", c.hint);
        prefs().SetInt("StarOfLevel5", c.stars);
        log.Clear();
        StartRoot();
        Frame();
        ASSERT_NE(Player::Instance(), nullptr);
        EXPECT_EQ(Player::Instance()->Coin(), c.expectedCoin);
        EXPECT_EQ(Player::Instance()->UnlockedLevel(), c.expectedUnlock);
        auto* hint = PerkManager::Instance()->GetPerkWithType(PerksType::Hint);
        ASSERT_NE(hint, nullptr);
        EXPECT_EQ(hint->ChargeCount(), c.expectedHint);
        EXPECT_EQ(LevelManager::Instance()->CrossLevels[5]->StarNumber(), c.expectedStars);
        EXPECT_EQ(log.Contains(LogLevel::Warning, "\"coin\" was"), c.coin != c.expectedCoin);
        EXPECT_EQ(log.Contains(LogLevel::Warning, "\"Hint\" was"), c.hint != c.expectedHint);
    }
}

}  // namespace
