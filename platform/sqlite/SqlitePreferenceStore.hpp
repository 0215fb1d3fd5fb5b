#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/MemoryPreferenceStore.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

// The durable preference store: one SQLite file in WAL mode. Every value is
// read into memory on open; Save() commits only the changed keys, in one
// transaction, so a crash leaves either the previous or the new save.
//
// What can go wrong with the file, and what the store does (Condition() tells
// the game, which tells the player):
// - SQLite reports it damaged (or not a database, or the check at open
//   fails): every row that can still be read is salvaged page by page, the
//   last good copy fills in what is missing, the damaged file is moved aside
//   as it is, and a new store holding the salvage takes its place.
// - It cannot be read or written for a reason that passes (a full disk, no
//   file handles, an I/O error, a lock): the file stays where it is; what can
//   be read without SQLite is loaded, the changes stay pending and each
//   Save() tries again.
// - The folder or file is read-only: what can be read is loaded and nothing
//   is ever written.
// A last good copy ("<file>.lastgood", made with SQLite's online backup from
// a store that passed its check) is refreshed every few saves and on close.
class SqlitePreferenceStore final : public engine::MemoryPreferenceStore {
public:
    struct Options {
        // For tools: read what is there, never write or create a file; no
        // lock on the data folder is needed for that.
        bool readOnly = false;
        // A last good copy after this many saves (and when the store closes).
        int copyEverySaves = 10;
        // Long enough to ride out another connection committing, short enough
        // that a stuck lock does not freeze the game at start.
        int busyTimeoutMs = 2000;
    };

    static std::unique_ptr<SqlitePreferenceStore> Open(const std::filesystem::path& file);
    // Never null: when the file cannot be used the store runs from memory and
    // its Condition() says why.
    static std::unique_ptr<SqlitePreferenceStore> Open(const std::filesystem::path& file, const Options& options);

    ~SqlitePreferenceStore() override;
    SqlitePreferenceStore(const SqlitePreferenceStore&) = delete;
    SqlitePreferenceStore& operator=(const SqlitePreferenceStore&) = delete;

    const std::filesystem::path& File() const { return mFile; }
    // Where a damaged file found at open was moved; empty when none was.
    const std::filesystem::path& MovedAsideFile() const { return mMovedAside; }
    static std::filesystem::path LastGoodCopyOf(const std::filesystem::path& file);
    // Checks the store and copies it to the last good copy now; false when
    // there is no connection or the copy could not be made.
    bool KeepLastGoodCopy();

protected:
    bool Commit(const std::vector<engine::PrefChange>& changes) override;

private:
    explicit SqlitePreferenceStore(const std::filesystem::path& file, const Options& options);

    void OpenForTools();
    void OpenForGame();
    // Reads the file page by page when SQLite cannot open it now, and
    // settles how saving fares this run.
    void ReadWithoutSqlite(const std::string& why);
    // Replaces the file with a new store of `preferred` plus whatever can be
    // salvaged from the file and the last good copy; the file is moved aside.
    // The merged values are in memory either way; false when the new store
    // could not be put in place.
    bool Repair(const std::string& why, const std::vector<engine::PrefChange>& preferred);
    // Opens the file again after a failure that passes, keeping the values in
    // memory; a file found damaged by then is repaired when `mayRepair`.
    bool Attach(bool mayRepair);
    // Puts a new store holding what memory holds in the file's place (a first
    // start, a file that held nothing or went away) and connects to it.
    bool Replace();
    // Takes the open connection for saving; false (and closed) when it cannot write.
    bool Adopt(sqlite3* db);
    // Prepares the connection for saving: journal, statements.
    bool Connect();
    void Disconnect();
    bool Step(sqlite3_stmt* statement);
    void RollBack();
    void SetSaving(engine::PreferenceStoreCondition::Saving saving, const std::string& why);

    std::filesystem::path mFile;
    Options mOptions;
    std::filesystem::path mMovedAside;
    // The values in memory are those of the file (or the file did not exist):
    // only then may a later Save() write to it.
    bool mReadTheFile = false;
    int mSavesSinceCopy = 0;
    sqlite3* mDb = nullptr;
    sqlite3_stmt* mBegin = nullptr;
    sqlite3_stmt* mCommit = nullptr;
    sqlite3_stmt* mRollback = nullptr;
    sqlite3_stmt* mUpsert = nullptr;
    sqlite3_stmt* mUpsertBatch = nullptr;
    sqlite3_stmt* mDelete = nullptr;
};

}  // namespace platform
