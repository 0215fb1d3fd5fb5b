#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "platform/sdk/Notifications.hpp"

namespace sim {

// The desktop's stand-in for the system's local notifications: channels and
// scheduled notifications kept in one JSON file in the data directory,
// rewritten whole (a temporary file renamed over it) after every change, so
// another process (`doranik --notifications`) reads what the game scheduled.
// A file that cannot be read counts as empty and is said so in the log.
class SimNotificationCenter final : public sdk::INotificationCenter {
public:
    static constexpr const char* kFileName = "notifications.json";
    // At most this many notifications are kept; the soonest to fire stay.
    static constexpr std::size_t kMaxScheduled = 64;

    explicit SimNotificationCenter(std::filesystem::path file);

    bool HasChannel(const std::string& id) const override;
    void RegisterChannel(const sdk::NotificationChannel& channel) override;
    void Schedule(const sdk::ScheduledNotification& notification) override;
    void CancelAll() override;
    std::vector<sdk::ScheduledNotification> Scheduled() const override { return mScheduled; }
    std::vector<sdk::NotificationChannel> Channels() const override { return mChannels; }

    const std::filesystem::path& file() const { return mFile; }

private:
    void Read();
    void Write() const;

    std::filesystem::path mFile;
    std::vector<sdk::NotificationChannel> mChannels;
    std::vector<sdk::ScheduledNotification> mScheduled;
};

}  // namespace sim
