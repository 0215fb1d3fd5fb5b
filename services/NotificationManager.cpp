/*
 * Schedules local notifications through the platform's notification centre, one channel per title.
 * A channel is registered the first time its title is used, before the notification that names it
 * is scheduled.
 */
#include "services/NotificationManager.hpp"

#include "engine/Log.hpp"
#include "engine/World.hpp"
#include "platform/sdk/Notifications.hpp"
#include "platform/sdk/Vendors.hpp"

void NotificationManager::Start() {
    // This also cancels anything sent before Start runs, so schedule after it.
    if (auto* center = sdk::Vendors::Notifications()) center->CancelAll();
}

void NotificationManager::SendNotification(const std::string& title, const std::string& dialoge, int minute) {
    auto* center = sdk::Vendors::Notifications();
    if (!center) {
        // A platform without notifications (a test world, a build without the centre) is no fault.
        engine::Log::Info("notification \"" + title + "\" not scheduled: this platform has no notifications");
        return;
    }
    const std::string id = ChannelId(title);
    if (!center->HasChannel(id)) {
        center->RegisterChannel({id, "Channel" + id, "notifications" + id, sdk::Importance::Default});
    }
    // Widened before multiplying: 40,000,000 minutes is 2,400,000,000 seconds, more than a 32-bit
    // int holds.
    const std::int64_t fire = world().LocalNow() + static_cast<std::int64_t>(minute) * 60;
    center->Schedule({id, title, dialoge, kSmallIcon, kLargeIcon, fire});
    engine::Log::Info("notification \"" + title + "\" scheduled in " + std::to_string(minute) + " minutes");
}
