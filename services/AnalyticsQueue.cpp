/*
 * A first-in, first-out list of calls held wholly in the preference store. Two stored counters
 * bound the waiting range, from the head up to but not including the tail, and each number in it
 * has one JSON record under its own key. Push writes at the tail, Peek reads from the head without
 * changing anything, and Drop moves the head on, so a caller peeks, delivers, then drops up to the
 * last id it handled.
 */
#include "services/AnalyticsQueue.hpp"

#include <nlohmann/json.hpp>

#include "engine/Log.hpp"
#include "engine/PreferenceStore.hpp"

using engine::PlayerPrefs;

namespace {

std::string CallKey(std::int64_t id) { return AnalyticsQueue::kCallKey + std::to_string(id); }
std::int64_t Head() { return PlayerPrefs::GetInt(AnalyticsQueue::kHeadKey, 1); }
std::int64_t Tail() { return PlayerPrefs::GetInt(AnalyticsQueue::kTailKey, 1); }

}  // namespace

std::int64_t AnalyticsQueue::Size() const { return Tail() > Head() ? Tail() - Head() : 0; }

bool AnalyticsQueue::Push(const std::string& service, const std::string& name, const std::string& args,
                          std::int64_t time) {
    if (Size() >= kMaxQueued) {
        engine::Log::Warning("analytics call " + service + "." + name + " dropped: " + std::to_string(kMaxQueued) +
                             " calls wait for delivery already");
        return false;
    }
    const std::int64_t id = Tail();
    // Both counters are stored as ints. The last id accepted is INT32_MAX - 1, which leaves the
    // tail at INT32_MAX, still in range.
    if (id >= INT32_MAX) {
        engine::Log::Warning("analytics call " + service + "." + name + " dropped: the call numbers are used up");
        return false;
    }
    nlohmann::json record = {{"s", service}, {"c", name}, {"a", args}, {"t", time}};
    // The replace handler swaps invalid UTF-8 for a substitute character; the default handler
    // would throw.
    PlayerPrefs::SetString(CallKey(id), record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    PlayerPrefs::SetInt(kTailKey, static_cast<int>(id + 1));
    if (!PlayerPrefs::Save()) engine::Log::Warning("analytics call " + service + "." + name + " not yet on disk");
    return true;
}

std::vector<AnalyticsQueue::Call> AnalyticsQueue::Peek(std::size_t max) const {
    std::vector<Call> calls;
    for (std::int64_t id = Head(), tail = Tail(); id < tail && calls.size() < max; ++id) {
        nlohmann::json record = nlohmann::json::parse(PlayerPrefs::GetString(CallKey(id)), nullptr, false);
        if (!record.is_object() || !record.value("s", nlohmann::json()).is_string() ||
            !record.value("c", nlohmann::json()).is_string() || !record.value("a", nlohmann::json()).is_string() ||
            !record.value("t", nlohmann::json()).is_number_integer()) {
            engine::Log::Warning("analytics call " + std::to_string(id) + " unreadable; skipped");
            // The placeholder keeps the id, so dropping up to the last id returned also clears the
            // bad record.
            calls.push_back({id, 0, {}, {}, {}});
            continue;
        }
        calls.push_back({id, record["t"].get<std::int64_t>(), record["s"].get<std::string>(),
                         record["c"].get<std::string>(), record["a"].get<std::string>()});
    }
    return calls;
}

// With the head at 5 and lastId 7, records 5 to 7 go and the head becomes 8.
void AnalyticsQueue::Drop(std::int64_t lastId) {
    for (std::int64_t id = Head(); id <= lastId; ++id) PlayerPrefs::DeleteKey(CallKey(id));
    PlayerPrefs::SetInt(kHeadKey, static_cast<int>(lastId + 1));
    PlayerPrefs::Save();
}
