#pragma once

// A long-lived component that owns state kept across restarts. The store asks
// every registered client to load once at start-up and to save periodically.
class IDataClient {
public:
    virtual ~IDataClient() = default;
    // Reads the client's keys and rebuilds its state; the result is not looked at.
    virtual bool Load() = 0;
    virtual void Save() = 0;
};
