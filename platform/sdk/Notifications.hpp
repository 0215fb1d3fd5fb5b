#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace sdk {

enum class Importance { Low = 2, Default = 3, High = 4 };

struct NotificationChannel {
    std::string Id;
    std::string Name;
    std::string Description;
    sdk::Importance Level = sdk::Importance::Default;
};

struct ScheduledNotification {
    std::string ChannelId;
    std::string Title;
    std::string Text;
    std::string SmallIcon;
    std::string LargeIcon;
    std::int64_t FireTime = 0;  // local epoch seconds
};

// The operating system's local notifications: channels, and notifications
// scheduled on them, kept by the system until they fire or are cancelled.
class INotificationCenter {
public:
    virtual ~INotificationCenter() = default;
    virtual bool HasChannel(const std::string& id) const = 0;
    virtual void RegisterChannel(const NotificationChannel& channel) = 0;
    virtual void Schedule(const ScheduledNotification& notification) = 0;
    // Every scheduled or shown notification of the app.
    virtual void CancelAll() = 0;
    virtual std::vector<ScheduledNotification> Scheduled() const = 0;
    virtual std::vector<NotificationChannel> Channels() const = 0;
};

}  // namespace sdk
