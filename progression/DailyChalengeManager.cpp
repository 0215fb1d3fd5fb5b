/*
 * Reads a year of daily levels, finds the one for today and keeps the player's progress on them.
 * Parse builds the months strictly in order and gives each its Month value and each level its day
 * number by position; the names and days in the file only confirm them. Levels joins the months
 * into one list, which Start indexes by day of the year. Load sets the Year that both Load and
 * Save put into the storage keys, so it has to run before Save.
 */
#include "progression/DailyChalengeManager.hpp"

#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "core/LevelReader.hpp"
#include "engine/Log.hpp"
#include "persistence/DataStore.hpp"
#include "persistence/DateTimeShamsi.hpp"
#include "persistence/MonthExtention.hpp"
#include "persistence/Player.hpp"
#include "progression/RewardExtention.hpp"

using engine::Log;

namespace {

// Indexed by reward: index 0 gives "1stReward". These are parts of storage keys, so changing one
// cuts off the claims stored under it.
constexpr std::string_view kRewardSuffix[MontlyChallenge::kRewardCount] = {"1stReward", "2ndReward", "3rdReward"};

// "M/D" with a real month and day.
bool ParseReference(const std::string& text, int& month, int& day) {
    // At most five characters, as in "12/31", keeps the sums below small. "/5" and "12/" are
    // refused here, and a second slash fails the digit test in the loop.
    const auto slash = text.find('/');
    if (slash == std::string::npos || slash == 0 || slash + 1 >= text.size() || text.size() > 5) return false;
    month = 0;
    day = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i == slash) continue;
        if (text[i] < '0' || text[i] > '9') return false;
        int& into = i < slash ? month : day;
        into = into * 10 + (text[i] - '0');
    }
    return month >= 1 && month <= kMonthCount && day >= 1 && day <= 31;
}

}  // namespace

// Six months of 31 days and six of 30 give 366 levels, so a year of 366 days has one for its last
// day.
int DailyChalengeManager::AuthoredDays(Month month) { return static_cast<int>(month) < 6 ? 31 : 30; }

// The suffix follows the month name with no dash between them. rewardIndex must be 0..2, as it
// indexes the suffix table unchecked.
std::string DailyChalengeManager::RewardKey(int year, Month month, int rewardIndex) {
    return std::to_string(year) + "-" + std::string(MonthExtention::EnumName(month)) +
           std::string(kRewardSuffix[static_cast<std::size_t>(rewardIndex)]);
}

// The day is the number within the month, and what follows it directly: day 12 ends in
// "-12complete".
std::string DailyChalengeManager::LevelKey(int year, Month month, int day, std::string_view what) {
    return std::to_string(year) + "-" + std::string(MonthExtention::EnumName(month)) + "-" + std::to_string(day) +
           std::string(what);
}

// With no player profile the level counts as 1.
bool DailyChalengeManager::Locked() {
    const Player* player = Player::Instance();
    return (player ? player->UnlockedLevel() : 1) < UnLockLevel;
}

// Built once, on the first call, and not rebuilt, so Challenges must be filled before then and its
// levels kept afterwards: the list holds plain pointers to them. DayOfYear is set here from zero,
// so after a first month of 31 days the next month starts at 31.
const std::vector<DailyLevel*>& DailyChalengeManager::Levels() {
    if (mLevelsReady) return mLevels;
    for (MontlyChallenge& month : Challenges) {
        for (auto& level : month.Levels) {
            level->DayOfYear = static_cast<int>(mLevels.size());
            mLevels.push_back(level.get());
        }
    }
    mLevelsReady = true;
    return mLevels;
}

MontlyChallenge* DailyChalengeManager::CurrentMonth() { return Today ? GetMonth(Today->TypeOfMonth) : nullptr; }

MontlyChallenge* DailyChalengeManager::GetMonth(Month month) {
    for (MontlyChallenge& challenge : Challenges) {
        if (challenge.MonthType == month) return &challenge;
    }
    return nullptr;
}

void DailyChalengeManager::Start() {
    const auto& levels = Levels();
    const int day = DateTimeShamsi::Now().DayOfYear();
    if (day >= 1 && day <= static_cast<int>(levels.size())) {
        // The calendar counts days from 1 and the list from 0: day 32 takes index 31, the first
        // level of the second month.
        Today = levels[static_cast<std::size_t>(day - 1)];
    } else {
        Log::Error("no daily level for day " + std::to_string(day) + " of the year: the challenge holds " +
                   std::to_string(levels.size()) + " levels");
    }
}

void DailyChalengeManager::DailyLevelComplet(DailyLevel& level) { OnDailyLevelFinished.Invoke(level); }

bool DailyChalengeManager::Load() {
    Year = DateTimeShamsi::Now().Year();
    for (MontlyChallenge& month : Challenges) {
        // Only claims found in the store are recorded below, so without this step those of an
        // earlier load would remain.
        month.ForgetClaims();
        for (int i = 0; i < MontlyChallenge::kRewardCount; ++i) {
            if (DataStore::Load(RewardKey(Year, month.MonthType, i), false)) month.RecordClaim(i);
        }
        for (auto& level : month.Levels) {
            // Parse numbers levels within their month, so this is the day that goes into the key,
            // not DayOfYear.
            const int n = level->LevelNumber;
            level->Restore(DataStore::Load(LevelKey(Year, month.MonthType, n, "complete"), false),
                           DataStore::Load(LevelKey(Year, month.MonthType, n, "Star"), 0),
                           DataStore::Load(LevelKey(Year, month.MonthType, n, "claimedStar"), 0));
        }
    }
    return true;
}

// A year of days is over a thousand keys; only what the player changed is
// kept (absent reads the same), so the store and the transfer code stay small.
void DailyChalengeManager::Save() {
    for (const MontlyChallenge& month : Challenges) {
        for (int i = 0; i < MontlyChallenge::kRewardCount; ++i) {
            // The defaults given here and for the levels must equal those Load passes, because a
            // key left out is read back as Load's default.
            DataStore::SaveUnlessDefault(RewardKey(Year, month.MonthType, i), month.IsRewardClaimed(i), false);
        }
        for (const auto& level : month.Levels) {
            const int n = level->LevelNumber;
            DataStore::SaveUnlessDefault(LevelKey(Year, month.MonthType, n, "complete"), level->IsPassed(), false);
            DataStore::SaveUnlessDefault(LevelKey(Year, month.MonthType, n, "Star"), level->StarNumber(), 0);
            DataStore::SaveUnlessDefault(LevelKey(Year, month.MonthType, n, "claimedStar"), level->ClaimedStarNumber(), 0);
        }
    }
}

// Two kinds of fault are kept apart. Broken syntax ends the reading at once, since the position in
// the text can no longer be relied on. A wrong value is noted and the month read to its end, after
// which the first fault noted refuses the whole file.
DailyChalengeManager::Parsed DailyChalengeManager::Parse(std::string_view text, const LevelCatalogue::Rules& rules) {
    Parsed result;
    LevelReader r(text);
    auto refuse = [&](std::string message) {
        result.months.clear();
        result.error = std::move(message);
        return result;
    };
    auto syntax = [&] { return refuse(r.error.empty() ? "the daily file is not valid JSON" : r.error); };

    // One month object; false on a syntax error, `problem` for a schema fault.
    auto readMonth = [&](MontlyChallenge& month, std::string& problem) -> bool {
        const int index = static_cast<int>(result.months.size());
        const std::string where = std::string(MonthExtention::EnumName(month.MonthType));
        if (r.Peek() != '{') {
            problem = "month " + std::to_string(index + 1) + " is not an object";
            return r.Skip();
        }
        r.Eat('{');
        bool sawName = false, sawRewards = false, sawLevels = false;
        std::string key;
        if (!r.Eat('}')) {
            do {
                key.clear();
                if (!r.String(&key) || !r.Expect(':')) return false;
                if (key == "month") {
                    std::string name;
                    if (r.Peek() != '"') {
                        if (!r.Skip()) return false;
                    } else if (!r.String(&name)) {
                        return false;
                    }
                    sawName = true;
                    // A name that is not a string was skipped and is still empty here, so it is
                    // reported as a mismatch too.
                    if (name != where && problem.empty()) {
                        problem = "month " + std::to_string(index + 1) + " is \"" + name + "\", not " + where;
                    }
                } else if (key == "rewards") {
                    std::string_view raw;
                    if (!r.Raw(&raw)) return false;
                    sawRewards = true;
                    // Exceptions are turned off: text that fails to parse gives a discarded value,
                    // which is not an array and so meets the same refusal as a wrong count.
                    const auto rewards = nlohmann::json::parse(raw.begin(), raw.end(), nullptr, false);
                    if (!rewards.is_array() || rewards.size() != MontlyChallenge::kRewardCount) {
                        if (problem.empty()) problem = where + " does not list its three rewards";
                        continue;
                    }
                    for (const auto& node : rewards) {
                        std::string why;
                        const auto reward = RewardExtention::Read(node, &why);
                        if (!reward) {
                            // Rewards accepted so far plus one is the position of this one: after
                            // two good rewards the message says 3.
                            if (problem.empty()) problem = where + " reward " + std::to_string(month.Rewards.size() + 1) + ": " + why;
                            break;
                        }
                        month.Rewards.push_back(*reward);
                    }
                } else if (key == "levels") {
                    if (r.Peek() != '[') {
                        // sawLevels stays false, so a value that is not a list is reported as a
                        // missing list.
                        if (!r.Skip()) return false;
                        continue;
                    }
                    r.Eat('[');
                    sawLevels = true;
                    // An empty list counts as present and is refused later by the day count, as
                    // holding 0 levels.
                    if (r.Eat(']')) continue;
                    do {
                        auto level = std::make_shared<DailyLevel>();
                        level->TypeOfMonth = month.MonthType;
                        // Days must run from 1 without gaps: with two levels read, the next one
                        // has to say "day": 3.
                        const int expected = static_cast<int>(month.Levels.size()) + 1;
                        level->SetLevelNumber(expected);
                        std::string levelProblem;
                        bool sawDay = false, sawRef = false;
                        // The callback handles the keys the daily file adds to a level. It returns
                        // false only for broken syntax; a wrong value goes into levelProblem and
                        // reading continues.
                        const bool read = r.ReadLevel(*level, levelProblem, [&](const std::string& k) {
                            if (k == "day") {
                                int day = 0;
                                bool whole = false;
                                if (!r.WholeNumber(day, whole)) return false;
                                sawDay = true;
                                if ((!whole || day != expected) && levelProblem.empty()) {
                                    levelProblem = "its \"day\" is not " + std::to_string(expected);
                                }
                                return true;
                            }
                            if (k == "ref") {
                                std::string ref;
                                // A "ref" that is not text leaves sawRef false and so ends up
                                // reported as missing.
                                if (r.Peek() != '"') return r.Skip();
                                if (!r.String(&ref)) return false;
                                sawRef = ParseReference(ref, level->RefrenceMonth, level->RefrenceDay);
                                if (!sawRef && levelProblem.empty()) levelProblem = "its \"ref\" \"" + ref + "\" is not a month/day";
                                sawRef = true;
                                return true;
                            }
                            return r.Skip();
                        });
                        if (!read) return false;
                        if (levelProblem.empty() && !sawDay) levelProblem = "\"day\" is missing";
                        if (levelProblem.empty() && !sawRef) levelProblem = "\"ref\" is missing";
                        // The level rules are tried only on a level that has passed every check so
                        // far, so the earliest fault is the one named.
                        if (levelProblem.empty()) levelProblem = LevelCatalogue::Validate(*level, rules);
                        if (!levelProblem.empty() && problem.empty()) {
                            problem = where + " day " + std::to_string(expected) + " is refused: " + levelProblem;
                        }
                        // A refused level is added too. Otherwise expected would stay behind, and
                        // every later day would look wrong as well.
                        month.Levels.push_back(std::move(level));
                    } while (r.Eat(','));
                    if (!r.Expect(']')) return false;
                } else if (!r.Skip()) {
                    return false;
                }
            } while (r.Eat(','));
            if (!r.Expect('}')) return false;
        }
        if (problem.empty() && !sawName) problem = "month " + std::to_string(index + 1) + " has no \"month\" name";
        if (problem.empty() && !sawRewards) problem = where + " has no \"rewards\"";
        if (problem.empty() && !sawLevels) problem = where + " has no \"levels\" list";
        const int days = AuthoredDays(month.MonthType);
        // This also catches a month with too many days: 32 levels in a month of 31 are refused.
        if (problem.empty() && static_cast<int>(month.Levels.size()) != days) {
            problem = where + " holds " + std::to_string(month.Levels.size()) + " levels, not " + std::to_string(days);
        }
        return true;
    };

    if (r.Peek() != '{') return refuse("the daily file has no \"months\" list");
    r.Eat('{');
    bool sawMonths = false;
    std::string key;
    if (!r.Eat('}')) {
        do {
            key.clear();
            if (!r.String(&key) || !r.Expect(':')) return syntax();
            // Other fields are passed over without complaint, and a "months" that is not a list is
            // treated as absent.
            if (key != "months" || r.Peek() != '[') {
                if (!r.Skip()) return syntax();
                continue;
            }
            r.Eat('[');
            sawMonths = true;
            // If the key appears twice, the later list replaces the earlier one instead of adding
            // to it.
            result.months.clear();
            if (r.Eat(']')) continue;
            do {
                // Tested before the count is cast to a Month, so the cast stays within the twelve
                // values.
                if (result.months.size() >= static_cast<std::size_t>(kMonthCount)) {
                    return refuse("the daily file lists more than twelve months");
                }
                MontlyChallenge month;
                month.MonthType = static_cast<Month>(result.months.size());
                std::string problem;
                if (!readMonth(month, problem)) return syntax();
                if (!problem.empty()) return refuse(problem);
                result.months.push_back(std::move(month));
            } while (r.Eat(','));
            if (!r.Expect(']')) return syntax();
        } while (r.Eat(','));
        if (!r.Expect('}')) return syntax();
    }
    // Text after the closing brace refuses the file, even if everything before it was accepted.
    if (!r.AtEnd()) {
        r.Syntax();
        return syntax();
    }
    if (!sawMonths) return refuse("the daily file has no \"months\" list");
    if (result.months.size() != static_cast<std::size_t>(kMonthCount)) {
        return refuse("the daily file lists " + std::to_string(result.months.size()) + " months, not twelve");
    }
    return result;
}

DailyChalengeManager::Parsed DailyChalengeManager::LoadFile(const std::filesystem::path& path,
                                                           const LevelCatalogue::Rules& rules) {
    // Binary mode hands the bytes to the parser without line-end conversion. There is no built-in
    // fallback here: on failure the caller gets an error and no months.
    std::ifstream in(path, std::ios::binary);
    Parsed result;
    if (!in) {
        result.error = "the daily file " + path.string() + " cannot be read";
        return result;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    result = Parse(text, rules);
    if (!result.ok()) result.error = path.string() + ": " + result.error;
    return result;
}
