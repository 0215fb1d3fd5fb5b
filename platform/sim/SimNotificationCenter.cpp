/*
 * Keeps notification channels and scheduled notifications in memory and mirrors them to a JSON
 * file. The constructor reads the file, and each accepted change writes the whole document again.
 * A channel has to be registered before a notification can be scheduled on it. Damaged input costs
 * only the affected entries, or gives an empty start if the document itself is unusable.
 */
#include "platform/sim/SimNotificationCenter.hpp"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

#include "engine/Log.hpp"

namespace sim {

namespace {

using Json = nlohmann::json;
// That is 1048576 bytes; a larger file is not loaded.
constexpr std::uintmax_t kMaxFileBytes = 1 << 20;

// A missing key or a value that is not a string gives empty text, where a direct get would throw
// on the wrong type.
std::string Text(const Json& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

// With an empty path nothing is read and Write saves nothing, so the state lives only in memory.
SimNotificationCenter::SimNotificationCenter(std::filesystem::path file) : mFile(std::move(file)) { Read(); }

void SimNotificationCenter::Read() {
    std::error_code ec;
    if (!std::filesystem::exists(mFile, ec)) return;
    // If the size cannot be found, file_size returns the largest possible value, so that case is
    // refused here as well.
    if (!std::filesystem::is_regular_file(mFile, ec) || std::filesystem::file_size(mFile, ec) > kMaxFileBytes) {
        engine::Log::Warning("notification file " + mFile.string() + " is not a small regular file; starting empty");
        return;
    }
    std::ifstream in(mFile, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    Json doc = Json::parse(text.str(), nullptr, false);
    if (!doc.is_object()) {
        engine::Log::Warning("notification file " + mFile.string() + " cannot be read; starting empty");
        return;
    }
    if (auto c = doc.find("channels"); c != doc.end() && c->is_array()) {
        for (const Json& j : *c) {
            if (!j.is_object()) continue;
            sdk::NotificationChannel channel{Text(j, "id"), Text(j, "name"), Text(j, "description")};
            if (auto i = j.find("importance"); i != j.end() && i->is_number_integer()) {
                // Values are forced into 2..4 before the cast: 9 becomes 4 and 0 becomes 2.
                // Without an integer the channel keeps its default level.
                channel.Level = static_cast<sdk::Importance>(std::clamp(i->get<int>(), 2, 4));
            }
            // Scheduling finds channels by id, so one without an id would be of no use.
            if (!channel.Id.empty()) mChannels.push_back(std::move(channel));
        }
    }
    if (auto s = doc.find("scheduled"); s != doc.end() && s->is_array()) {
        for (const Json& j : *s) {
            // Entries beyond the limit are skipped in file order; nothing is sorted until the next
            // Schedule.
            if (!j.is_object() || mScheduled.size() >= kMaxScheduled) continue;
            auto fire = j.find("fireTime");
            if (fire == j.end() || !fire->is_number_integer()) continue;
            mScheduled.push_back({Text(j, "channel"), Text(j, "title"), Text(j, "text"), Text(j, "smallIcon"),
                                  Text(j, "largeIcon"), fire->get<std::int64_t>()});
        }
    }
}

void SimNotificationCenter::Write() const {
    Json doc = {{"channels", Json::array()}, {"scheduled", Json::array()}};
    for (const auto& c : mChannels) {
        doc["channels"].push_back(
            {{"id", c.Id}, {"name", c.Name}, {"description", c.Description}, {"importance", static_cast<int>(c.Level)}});
    }
    for (const auto& n : mScheduled) {
        doc["scheduled"].push_back({{"channel", n.ChannelId}, {"title", n.Title}, {"text", n.Text},
                                    {"smallIcon", n.SmallIcon}, {"largeIcon", n.LargeIcon}, {"fireTime", n.FireTime}});
    }
    if (mFile.empty()) return;
    // The text goes to a neighbouring file that then takes the real one's place, so a write that
    // fails here leaves the previous file as it was.
    const std::filesystem::path temp = mFile.string() + ".tmp";
    {
        // The inner scope closes the stream before the rename, which flushes what is still
        // buffered.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << doc.dump(2, ' ', false, Json::error_handler_t::replace) << "\n";
        if (!out) {
            engine::Log::Warning("notification file " + temp.string() + " not written");
            return;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, mFile, ec);
    if (ec) engine::Log::Warning("notification file " + mFile.string() + " not replaced: " + ec.message());
}

bool SimNotificationCenter::HasChannel(const std::string& id) const {
    return std::any_of(mChannels.begin(), mChannels.end(), [&](const auto& c) { return c.Id == id; });
}

void SimNotificationCenter::RegisterChannel(const sdk::NotificationChannel& channel) {
    // The first registration of an id wins, including one read from the file; a later one with
    // another name or level changes nothing.
    if (HasChannel(channel.Id)) return;
    mChannels.push_back(channel);
    Write();
}

void SimNotificationCenter::Schedule(const sdk::ScheduledNotification& notification) {
    if (!HasChannel(notification.ChannelId)) {
        engine::Log::Warning("notification \"" + notification.Title + "\" not scheduled: no channel " +
                             notification.ChannelId);
        return;
    }
    mScheduled.push_back(notification);
    // The stable sort keeps notifications with equal fire times in the order they were scheduled.
    std::stable_sort(mScheduled.begin(), mScheduled.end(),
                     [](const auto& a, const auto& b) { return a.FireTime < b.FireTime; });
    // As the list is sorted, the cut removes the latest fire time. When the list is full, that can
    // be the notification just added.
    if (mScheduled.size() > kMaxScheduled) mScheduled.resize(kMaxScheduled);
    Write();
}

void SimNotificationCenter::CancelAll() {
    // Channels are kept, so scheduling can go on without registering them again.
    mScheduled.clear();
    Write();
}

}  // namespace sim
