#pragma once
#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/sdk/Analytics.hpp"

namespace sim {

// "2026-03-21 12:00:00" for local epoch seconds.
std::string LocalTimeText(std::int64_t localEpochSeconds);

// What a service received: one JSON object a line, {"id", "time", "call",
// "args"}, appended to a file of its own. An event whose number is not above
// the last one in the file was received already and is dropped; a line a kill
// cut short is cut off when the log is opened again (its event comes again).
class SimEventLog {
public:
    explicit SimEventLog(std::filesystem::path file);
    const std::filesystem::path& file() const { return mFile; }
    std::int64_t lastId() const { return mLastId; }
    // argsJson is a JSON object's text. False when dropped as a repeat or not written.
    bool Append(const sdk::EventStamp& stamp, const std::string& call, const std::string& argsJson);

private:
    void Recover();

    std::filesystem::path mFile;
    std::int64_t mLastId = 0;
};

class SimGameAnalytics final : public sdk::IGameAnalytics {
public:
    static constexpr const char* kFileName = "gameanalytics-events.jsonl";
    explicit SimGameAnalytics(const std::filesystem::path& dataDir) : mLog(dataDir / kFileName) {}
    void Initialize(const sdk::EventStamp& stamp) override;
    void SetCustomDimension01(const std::string& dimension, const sdk::EventStamp& stamp) override;
    void NewProgressionEvent(sdk::GAProgressionStatus status, const std::string& progression01,
                             const sdk::EventStamp& stamp) override;
    void NewBusinessEvent(const std::string& currency, int amount, const std::string& itemType,
                          const std::string& itemId, const std::string& cartType, const sdk::EventStamp& stamp) override;
    void NewResourceEvent(sdk::GAResourceFlowType flow, const std::string& currency, float amount,
                          const std::string& itemType, const std::string& itemId, const sdk::EventStamp& stamp) override;
    const SimEventLog& log() const { return mLog; }

private:
    SimEventLog mLog;
};

class SimAppMetrica final : public sdk::IAppMetrica {
public:
    static constexpr const char* kFileName = "appmetrica-events.jsonl";
    explicit SimAppMetrica(const std::filesystem::path& dataDir) : mLog(dataDir / kFileName) {}
    void ReportEvent(const std::string& message, const sdk::EventStamp& stamp) override;
    void ReportRevenue(const sdk::YandexAppMetricaRevenue& revenue, const sdk::EventStamp& stamp) override;
    const SimEventLog& log() const { return mLog; }

private:
    SimEventLog mLog;
};

}  // namespace sim
