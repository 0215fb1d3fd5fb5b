/*
 * Downloads the version document in a coroutine, falls back to the stored copy, and announces
 * whether the given market has a newer version. CheckForUpdate only starts the work; the answer
 * comes through OnUpdateChecked.
 */
#include "services/VersionControler.hpp"

#include "engine/Http.hpp"
#include "engine/Log.hpp"
#include "engine/PreferenceStore.hpp"

using engine::Log;

std::string VersionControler::DocumentURL() const { return ServerBaseURL + PackageId + "/Version.json"; }

void VersionControler::CheckForUpdate(const std::string& market) { StartRoutine(Checking(market)); }

bool VersionControler::IsUpdateAvailble(const std::string& market) const {
    // Without a document there is nothing to compare, so the answer is no update.
    if (!mMarketVersions) return false;
    return version_text::IsNewer(mMarketVersions->GetVersion(market), MarketsVersion::RunningVersion());
}

// The market is taken by value because the coroutine outlives the caller's string once it
// suspends.
engine::Routine VersionControler::Checking(std::string market) {
    const std::string url = DocumentURL();
    // Named awaitable: g++ 12 mishandles temporaries inside co_await expressions.
    engine::HttpFetch fetch = engine::Http::Fetch({url, kTimeoutSeconds, MarketsVersion::kMaxDocumentBytes, 5});
    engine::HttpResponse response = co_await fetch;
    std::string error;
    std::optional<MarketsVersion> read;
    if (response.ok()) {
        read = MarketsVersion::Parse(response.body, &error);
        if (read) {
            // Stored only after it parsed, so a refused download cannot replace the last good
            // document.
            engine::PlayerPrefs::SetString(kVersionsKey, response.body);
        } else {
            Log::Warning("version document of " + url + " refused: " + error);
        }
    } else if (!engine::Http::IsInstalled()) {
        // A platform without a network (a test world) is no fault: the stored document serves.
        Log::Info("version document not downloaded: this platform has no HTTP client");
    } else {
        Log::Warning("version document not downloaded from " + url + ": " + response.Describe());
    }
    // A failed or refused download falls back to the last good document.
    if (!read && engine::PlayerPrefs::HasKey(kVersionsKey)) {
        read = MarketsVersion::Parse(engine::PlayerPrefs::GetString(kVersionsKey), &error);
        if (!read) Log::Warning("stored version document refused: " + error);
    }
    // When neither source gave a document, this empties the member and the check ends as up to
    // date.
    mMarketVersions = std::move(read);
    mUpdateAvailble = IsUpdateAvailble(market);
    mChecked = true;
    Log::Info(std::string("update check for ") + market + ": " + (mUpdateAvailble ? "a newer version" : "up to date"));
    // Raised last, so listeners already find the document and both flags updated.
    OnUpdateChecked.Invoke(mUpdateAvailble);
}
