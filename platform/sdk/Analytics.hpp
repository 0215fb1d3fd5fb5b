#pragma once
#include <cstdint>
#include <string>

namespace sdk {

// What the analytics libraries attach to every event they send: the event's
// own number (the service drops a number it has already received, so a
// retried batch is never counted twice) and the device's local clock when
// the game raised it.
struct EventStamp {
    std::int64_t id = 0;
    std::int64_t localTime = 0;  // whole seconds since 1970-01-01 of the local clock
};

enum class GAProgressionStatus { Start, Complete, Fail };
enum class GAResourceFlowType { Source, Sink };

// The GameAnalytics client, as the game calls it. Its keys are part of its own configuration.
class IGameAnalytics {
public:
    virtual ~IGameAnalytics() = default;
    virtual void Initialize(const EventStamp& stamp) = 0;
    virtual void SetCustomDimension01(const std::string& dimension, const EventStamp& stamp) = 0;
    virtual void NewProgressionEvent(GAProgressionStatus status, const std::string& progression01,
                                     const EventStamp& stamp) = 0;
    virtual void NewBusinessEvent(const std::string& currency, int amount, const std::string& itemType,
                                  const std::string& itemId, const std::string& cartType, const EventStamp& stamp) = 0;
    virtual void NewResourceEvent(GAResourceFlowType flow, const std::string& currency, float amount,
                                  const std::string& itemType, const std::string& itemId, const EventStamp& stamp) = 0;
};

struct YandexAppMetricaRevenue {
    double Price = 0.0;
    std::string Currency;
};

// The AppMetrica client.
class IAppMetrica {
public:
    virtual ~IAppMetrica() = default;
    virtual void ReportEvent(const std::string& message, const EventStamp& stamp) = 0;
    virtual void ReportRevenue(const YandexAppMetricaRevenue& revenue, const EventStamp& stamp) = 0;
};

}  // namespace sdk
