#pragma once
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "engine/Event.hpp"
#include "engine/Object.hpp"
#include "engine/Routine.hpp"
#include "engine/Singleton.hpp"
#include "services/MarketsVersion.hpp"

// Asks the maker's server once per start which version each market carries
// and tells whether the build's market has a newer one. The last document
// read is kept in the store, so a start without network still knows.
class VersionControler : public engine::Behaviour, public engine::Singleton<VersionControler> {
public:
    using UpdateCheckCallBack = std::function<void(bool check)>;
    static inline engine::Event<bool> OnUpdateChecked;

    static constexpr const char* kVersionsKey = "Versions";
    static constexpr double kTimeoutSeconds = 10.0;

    // Scene settings: the maker's server (ends with '/') and the app's package identifier.
    std::string ServerBaseURL;
    std::string PackageId;

    // <server><package id>/Version.json
    std::string DocumentURL() const;
    void CheckForUpdate(const std::string& market);
    bool IsUpdateAvailble(const std::string& market) const;
    bool UpdateAvailble() const { return mUpdateAvailble; }
    // Whether a check has ended this run.
    bool IsChecked() const { return mChecked; }
    const std::optional<MarketsVersion>& MarketVersions() const { return mMarketVersions; }

private:
    engine::Routine Checking(std::string market);

    bool mUpdateAvailble = false;
    bool mChecked = false;
    std::optional<MarketsVersion> mMarketVersions;
};
