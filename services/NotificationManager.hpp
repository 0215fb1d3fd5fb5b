#pragma once
#include <string>

#include "engine/Object.hpp"
#include "engine/Singleton.hpp"

// Local notifications that bring the player back. Each start cancels what
// the last run scheduled before the new run schedules its own.
class NotificationManager : public engine::Behaviour, public engine::Singleton<NotificationManager> {
public:
    static constexpr const char* kSmallIcon = "small_icon";
    static constexpr const char* kLargeIcon = "large_icon";

    // Schedules one notification `minute` minutes from now on the channel of its title.
    void SendNotification(const std::string& title, const std::string& dialoge, int minute);
    static std::string ChannelId(const std::string& title) { return "Chanel " + title; }

protected:
    void Start() override;
};
