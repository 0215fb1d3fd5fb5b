#pragma once
#include <filesystem>
#include <memory>

#include "engine/MemoryPreferenceStore.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

// The durable preference store: one SQLite file in WAL mode. Every value is
// read into memory on open; Save() commits only the changed keys, in one
// transaction, so a crash leaves either the previous or the new save.
class SqlitePreferenceStore final : public engine::MemoryPreferenceStore {
public:
    // Opens (or creates) the store. A file that cannot be read as a store is
    // moved aside next to itself, named with the time, and a fresh store is
    // started; the damaged file is never overwritten. Returns null only when
    // no store can be created at the path at all.
    static std::unique_ptr<SqlitePreferenceStore> Open(const std::filesystem::path& file);

    ~SqlitePreferenceStore() override;
    SqlitePreferenceStore(const SqlitePreferenceStore&) = delete;
    SqlitePreferenceStore& operator=(const SqlitePreferenceStore&) = delete;

    const std::filesystem::path& File() const { return mFile; }
    // Where a damaged file found at open was moved; empty when none was.
    const std::filesystem::path& MovedAsideFile() const { return mMovedAside; }

protected:
    bool Commit(const std::vector<engine::PrefChange>& changes) override;

private:
    SqlitePreferenceStore() = default;
    // Finishes the connection (opening one when the file was not examined),
    // creates the schema when asked and prepares the statements every Save()
    // reuses.
    bool Connect(bool createSchema);
    // Makes a complete, empty store beside the file and renames it into place.
    bool CreateAside();
    bool Step(sqlite3_stmt* statement);
    void RollBack();
    // Binds the key (and, for a value, its type and value) from parameter `first` on.
    static int BindRow(sqlite3_stmt* statement, int first, const engine::PrefChange& change);

    static constexpr int kBatchRows = 50;

    std::filesystem::path mFile;
    std::filesystem::path mMovedAside;
    sqlite3* mDb = nullptr;
    sqlite3_stmt* mBegin = nullptr;
    sqlite3_stmt* mCommit = nullptr;
    sqlite3_stmt* mRollback = nullptr;
    sqlite3_stmt* mUpsert = nullptr;
    sqlite3_stmt* mUpsertBatch = nullptr;
    sqlite3_stmt* mDelete = nullptr;
};

}  // namespace platform
