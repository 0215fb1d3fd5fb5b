#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The calls made on the analytics services, kept in the preference store
// until a service has them. Each call is committed to disk as it is raised,
// so a kill right after loses nothing; each carries a number of its own that
// the services use to drop a call delivered twice (a kill between a delivery
// and the commit that forgets it).
class AnalyticsQueue {
public:
    static constexpr const char* kHeadKey = "AnalyticsHead";  // the oldest call not known delivered
    static constexpr const char* kTailKey = "AnalyticsTail";  // the number the next call gets
    static constexpr const char* kCallKey = "AnalyticsCall";  // + number: one call
    // A service that never answers must not fill the store: past this, new calls are dropped.
    static constexpr std::int64_t kMaxQueued = 4096;

    struct Call {
        std::int64_t id = 0;
        std::int64_t time = 0;  // local epoch seconds when it was raised
        std::string service;    // "GameAnalytics" or "AppMetrica"
        std::string name;       // the call
        std::string args;       // a JSON object's text
    };

    // False when the queue is full (the call is dropped, with a log line).
    bool Push(const std::string& service, const std::string& name, const std::string& args, std::int64_t time);
    // The oldest calls, at most `max`; an entry that cannot be read is skipped.
    std::vector<Call> Peek(std::size_t max) const;
    // Forgets every call up to and including `lastId`, and commits.
    void Drop(std::int64_t lastId);
    std::int64_t Size() const;
};
