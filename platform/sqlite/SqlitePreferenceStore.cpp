#include "platform/sqlite/SqlitePreferenceStore.hpp"

#include <sqlite3.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/Log.hpp"

namespace platform {
namespace {

namespace fs = std::filesystem;
using engine::Log;
using engine::PrefType;
using engine::PrefValue;

// "DRNK" in the database header: tells our store apart from a database some
// other program left at the same path.
constexpr int kApplicationId = 0x44524E4B;
constexpr int kSchemaVersion = 1;

// The value column has no declared type on purpose: no affinity, so SQLite
// keeps exactly the storage class we bind (an INTEGER stays an INTEGER, a REAL
// a REAL) and the type code can be checked against it on load.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs("
    "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID";

constexpr const char* kUpsertSql = "INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?,?,?)";

// Long enough to ride out another instance of the game committing, short
// enough that a stuck lock does not freeze the game at start.
constexpr int kBusyTimeoutMs = 2000;

// No CREATE: an existing file is only examined. NOMUTEX: a store is used
// from one thread at a time, and SQLite's per-call locking shows up when
// thousands of rows are read or written.
constexpr int kOpenFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;

constexpr char kSqliteMagic[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f',
                                   'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};

// Companion files SQLite keeps next to the database. They belong to the
// database they sit next to: left behind beside a fresh store, SQLite would
// replay a stale -wal or roll back a foreign -journal into it.
constexpr const char* kCompanionSuffixes[] = {"-wal", "-shm", "-journal"};

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using DbHandle = std::unique_ptr<sqlite3, DbCloser>;

struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using StatementHandle = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// Keys come from outside input; keep a key with control characters from
// breaking the log into forged lines.
std::string Printable(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7f || c == '"' || c == '\\') {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    out += '"';
    return out;
}

std::string Quoted(const fs::path& path) { return Printable(path.string()); }

// The integrity check reports one line per damaged page; the log gets the
// start of it on one line.
std::string Summary(std::string_view report) {
    constexpr std::size_t kMaxLength = 200;
    constexpr std::string_view kBanner = "*** in database main ***";
    if (report.substr(0, kBanner.size()) == kBanner) report.remove_prefix(kBanner.size());
    std::string out;
    for (char c : report) {
        if (out.size() >= kMaxLength) {
            out += "...";
            break;
        }
        if (c == '\n') {
            if (!out.empty()) out += "; ";
        } else {
            out += c;
        }
    }
    return out;
}

fs::path WithSuffix(const fs::path& file, std::string_view suffix) {
    fs::path result = file;
    result += std::string(suffix);
    return result;
}

bool Exists(const fs::path& path) {
    std::error_code ec;
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found;
}

// Busy, locked, a full disk or no memory says nothing about the file itself;
// such a file must not be moved aside (on a full disk no fresh store could
// be created in its place anyway).
bool IsTransient(int code) {
    switch (code & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_FULL:
        case SQLITE_NOMEM:
        case SQLITE_INTERRUPT: return true;
        default: return false;
    }
}

enum class Verdict {
    Ours,      // a readable store; its rows are loaded
    Empty,     // nothing in it worth keeping; the schema is created in place
    Damaged,   // not readable as our store; moved aside
    Newer,     // written by a newer version of the game; left alone
    Transient  // could not be examined right now; left alone
};

struct Inspection {
    Verdict verdict = Verdict::Damaged;
    std::string reason;
};

Inspection Judge(Verdict verdict, std::string reason) {
    Inspection result;
    result.verdict = verdict;
    result.reason = std::move(reason);
    return result;
}

Inspection SqliteFailure(sqlite3* db, int code, std::string_view doing) {
    std::string reason = std::string(doing) + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(code));
    return Judge(IsTransient(code) ? Verdict::Transient : Verdict::Damaged, std::move(reason));
}

// Reads a single integer a pragma or query returns.
bool QueryInt(sqlite3* db, const char* sql, std::int64_t& out, int& code) {
    sqlite3_stmt* raw = nullptr;
    code = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    StatementHandle statement(raw);
    if (code != SQLITE_OK) return false;
    code = sqlite3_step(statement.get());
    if (code != SQLITE_ROW) return false;
    out = sqlite3_column_int64(statement.get(), 0);
    code = SQLITE_OK;
    return true;
}

std::string_view TypeCodeName(std::int64_t code) {
    switch (code) {
        case 0: return "int";
        case 1: return "float";
        case 2: return "string";
        default: return "unknown";
    }
}

std::string_view StorageClassName(int storageClass) {
    switch (storageClass) {
        case SQLITE_INTEGER: return "an integer";
        case SQLITE_FLOAT: return "a real";
        case SQLITE_TEXT: return "text";
        case SQLITE_BLOB: return "a blob";
        default: return "null";
    }
}

// Turns one row into a value. A row that does not hold what its type code says
// is skipped with a warning: its key then reads as missing, which every caller
// already handles with a default.
std::optional<PrefValue> DecodeRow(sqlite3_stmt* row, const std::string& key) {
    const int typeClass = sqlite3_column_type(row, 1);
    const std::int64_t typeCode = typeClass == SQLITE_INTEGER ? sqlite3_column_int64(row, 1) : -1;
    const int valueClass = sqlite3_column_type(row, 2);
    auto skip = [&](std::string_view why) {
        Log::Warning("preferences: skipping stored key " + Printable(key) + ": " + std::string(why));
        return std::nullopt;
    };
    auto mismatch = [&]() {
        return skip("type " + std::string(TypeCodeName(typeCode)) + " holds " +
                    std::string(StorageClassName(valueClass)));
    };

    switch (typeCode) {
        case static_cast<int>(PrefType::Int): {
            if (valueClass != SQLITE_INTEGER) return mismatch();
            const std::int64_t value = sqlite3_column_int64(row, 2);
            if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
                return skip("int value " + std::to_string(value) + " is out of range");
            }
            return PrefValue(static_cast<int>(value));
        }
        case static_cast<int>(PrefType::Float): {
            // SQLite cannot hold a NaN as a REAL and stores NULL for it.
            if (valueClass == SQLITE_NULL) return PrefValue(std::numeric_limits<float>::quiet_NaN());
            if (valueClass != SQLITE_FLOAT) return mismatch();
            const double value = sqlite3_column_double(row, 2);
            if (std::isfinite(value) && std::fabs(value) > static_cast<double>(FLT_MAX)) {
                return skip("float value is out of range");
            }
            // Written as the float widened to double, so this narrowing is exact.
            return PrefValue(static_cast<float>(value));
        }
        case static_cast<int>(PrefType::String): {
            if (valueClass != SQLITE_TEXT) return mismatch();
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 2));
            const int size = sqlite3_column_bytes(row, 2);
            return PrefValue(std::string(text ? text : "", static_cast<std::size_t>(size)));
        }
        default:
            if (typeClass != SQLITE_INTEGER) return skip("type code is not an integer");
            return skip("unknown type code " + std::to_string(typeCode));
    }
}

// Opens an existing file and decides what it is, handing each stored value to
// `load`. Nothing here writes to the file, and the checkpoint SQLite runs at
// close stays off until the file is known to be ours, so a file that turns
// out not to be leaves as it came in. On Ours or Empty, `db` is the open
// connection to keep using.
template <typename Load>
Inspection Inspect(const fs::path& file, DbHandle& db, Load&& load) {
    std::error_code ec;
    const fs::file_status status = fs::status(file, ec);
    if (ec) return Judge(Verdict::Damaged, "cannot be examined: " + ec.message());
    if (!fs::is_regular_file(status)) return Judge(Verdict::Damaged, "is not a regular file");
    const std::uintmax_t size = fs::file_size(file, ec);
    if (ec) return Judge(Verdict::Damaged, "size cannot be read: " + ec.message());

    // Our store never runs with a rollback journal. SQLite would play one
    // back into the file on the first read, rewriting what we may have to
    // move aside.
    {
        const fs::path journal = WithSuffix(file, "-journal");
        std::error_code journalEc;
        if (Exists(journal) && fs::file_size(journal, journalEc) != 0) {
            return Judge(Verdict::Damaged, "has an unfinished rollback journal");
        }
    }

    if (size == 0) {
        // What a store killed before its first write leaves. SQLite would
        // delete a -wal next to an empty file, so such a pair is kept instead.
        const fs::path wal = WithSuffix(file, "-wal");
        std::error_code walEc;
        if (Exists(wal) && fs::file_size(wal, walEc) != 0) {
            return Judge(Verdict::Damaged, "is empty next to a non-empty -wal");
        }
        return Judge(Verdict::Empty, {});
    }

    // Checked before SQLite sees the file: for a file of garbage SQLite would
    // still open (and rebuild) the -wal/-shm next to it.
    {
        std::ifstream in(file, std::ios::binary);
        char magic[sizeof kSqliteMagic] = {};
        if (!in.read(magic, sizeof magic)) {
            return Judge(Verdict::Damaged, in.is_open() ? "is too short to be a database" : "cannot be read");
        }
        if (std::memcmp(magic, kSqliteMagic, sizeof magic) != 0) {
            return Judge(Verdict::Damaged, "is not a SQLite database");
        }
    }

    // One connection for the checks, the load and every later save: each
    // connection costs a parse of the schema.
    sqlite3* raw = nullptr;
    int code = sqlite3_open_v2(file.c_str(), &raw, kOpenFlags, nullptr);
    db.reset(raw);
    if (code != SQLITE_OK) return SqliteFailure(db.get(), code, "cannot be opened");
    sqlite3_extended_result_codes(db.get(), 1);
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);

    // One read transaction: the checks and the rows all see the same commit.
    code = sqlite3_exec(db.get(), "BEGIN", nullptr, nullptr, nullptr);
    if (code != SQLITE_OK) return SqliteFailure(db.get(), code, "cannot be read");

    // A store closed cleanly leaves no -wal behind. Only a file left by a crash
    // (or a kill, the usual end of a phone game) pays for the full check; the
    // row scan below still reads every page of the table either way.
    if (Exists(WithSuffix(file, "-wal"))) {
        sqlite3_stmt* rawCheck = nullptr;
        code = sqlite3_prepare_v2(db.get(), "PRAGMA quick_check", -1, &rawCheck, nullptr);
        StatementHandle check(rawCheck);
        if (code != SQLITE_OK) return SqliteFailure(db.get(), code, "integrity check failed");
        code = sqlite3_step(check.get());
        if (code != SQLITE_ROW) return SqliteFailure(db.get(), code, "integrity check failed");
        const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
        const std::string first = verdict ? verdict : "";
        if (first != "ok") return Judge(Verdict::Damaged, "integrity check failed: " + Summary(first));
    }

    std::int64_t applicationId = 0;
    std::int64_t schemaVersion = 0;
    std::int64_t objectCount = 0;
    if (!QueryInt(db.get(), "PRAGMA application_id", applicationId, code) ||
        !QueryInt(db.get(), "PRAGMA user_version", schemaVersion, code) ||
        !QueryInt(db.get(), "SELECT count(*) FROM sqlite_schema", objectCount, code)) {
        return SqliteFailure(db.get(), code, "header cannot be read");
    }
    if (applicationId == 0 && objectCount == 0) {
        code = sqlite3_exec(db.get(), "COMMIT", nullptr, nullptr, nullptr);
        if (code != SQLITE_OK) return SqliteFailure(db.get(), code, "cannot finish reading");
        return Judge(Verdict::Empty, {});
    }
    if (applicationId != kApplicationId) {
        return Judge(Verdict::Damaged, "belongs to another program (application id " +
                                           std::to_string(applicationId) + ")");
    }
    if (schemaVersion > kSchemaVersion) {
        return Judge(Verdict::Newer, "schema version " + std::to_string(schemaVersion) + " is newer than " +
                                         std::to_string(kSchemaVersion));
    }
    if (schemaVersion != kSchemaVersion) {
        return Judge(Verdict::Damaged, "unknown schema version " + std::to_string(schemaVersion));
    }

    sqlite3_stmt* rawRows = nullptr;
    code = sqlite3_prepare_v2(db.get(), "SELECT key, type, value FROM prefs", -1, &rawRows, nullptr);
    StatementHandle rows(rawRows);
    if (code != SQLITE_OK) return SqliteFailure(db.get(), code, "wrong schema");

    while ((code = sqlite3_step(rows.get())) == SQLITE_ROW) {
        if (sqlite3_column_type(rows.get(), 0) != SQLITE_TEXT) {
            Log::Warning("preferences: skipping a stored row whose key is not text");
            continue;
        }
        const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(rows.get(), 0));
        std::string key(keyText ? keyText : "", static_cast<std::size_t>(sqlite3_column_bytes(rows.get(), 0)));
        if (std::optional<PrefValue> value = DecodeRow(rows.get(), key)) load(std::move(key), std::move(*value));
    }
    if (code != SQLITE_DONE) return SqliteFailure(db.get(), code, "rows cannot be read");
    rows.reset();
    code = sqlite3_exec(db.get(), "COMMIT", nullptr, nullptr, nullptr);
    if (code != SQLITE_OK) return SqliteFailure(db.get(), code, "cannot finish reading");
    return Judge(Verdict::Ours, {});
}

std::string LocalStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y%m%d-%H%M%S", &local);
    return buffer;
}

// Renames the file and its companions to "<name>.corrupt-<local time>[-n]"
// (companions keep their suffix after it, so SQLite still pairs them if
// someone opens the moved file to recover it). Nothing is ever overwritten:
// a name taken by an earlier move gets a counter. Either everything moves or
// nothing does.
std::optional<fs::path> MoveAside(const fs::path& file) {
    const std::string stamp = LocalStamp();
    fs::path target;
    for (int n = 1;; ++n) {
        if (n > 1000) {
            Log::Error("preferences: no free name to move " + Quoted(file) + " aside");
            return std::nullopt;
        }
        std::string suffix = ".corrupt-" + stamp;
        if (n > 1) suffix += '-' + std::to_string(n);
        target = WithSuffix(file, suffix);
        bool taken = Exists(target);
        for (const char* companion : kCompanionSuffixes) taken = taken || Exists(WithSuffix(target, companion));
        if (!taken) break;
    }

    std::vector<std::pair<fs::path, fs::path>> moved;
    auto undo = [&]() {
        for (auto it = moved.rbegin(); it != moved.rend(); ++it) {
            std::error_code ignored;
            fs::rename(it->second, it->first, ignored);
        }
    };
    std::error_code ec;
    fs::rename(file, target, ec);
    if (ec) {
        Log::Error("preferences: cannot move " + Quoted(file) + " aside: " + ec.message());
        return std::nullopt;
    }
    moved.emplace_back(file, target);
    for (const char* suffix : kCompanionSuffixes) {
        const fs::path from = WithSuffix(file, suffix);
        if (!Exists(from)) continue;
        const fs::path to = WithSuffix(target, suffix);
        fs::rename(from, to, ec);
        if (ec) {
            Log::Error("preferences: cannot move " + Quoted(from) + " aside: " + ec.message());
            undo();
            return std::nullopt;
        }
        moved.emplace_back(from, to);
    }
    return target;
}

}  // namespace

std::unique_ptr<SqlitePreferenceStore> SqlitePreferenceStore::Open(const std::filesystem::path& file) {
    std::unique_ptr<SqlitePreferenceStore> store(new SqlitePreferenceStore());
    store->mFile = file;

    std::error_code ec;
    const fs::file_status status = fs::symlink_status(file, ec);
    Inspection inspection;
    DbHandle db;
    if (status.type() == fs::file_type::not_found) {
        inspection = Judge(Verdict::Empty, {});
        if (file.has_parent_path()) {
            fs::create_directories(file.parent_path(), ec);
            if (ec) {
                Log::Error("preferences: cannot create the folder for " + Quoted(file) + ": " + ec.message());
                return nullptr;
            }
        }
    } else if (ec) {
        Log::Error("preferences: cannot examine " + Quoted(file) + ": " + ec.message());
        return nullptr;
    } else {
        SqlitePreferenceStore* loading = store.get();
        inspection = Inspect(file, db, [loading](std::string key, PrefValue value) {
            loading->LoadValue(std::move(key), std::move(value));
        });
    }

    switch (inspection.verdict) {
        case Verdict::Ours:
        case Verdict::Empty:
            if (db) {
                sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
                store->mDb = db.release();
            }
            break;
        case Verdict::Damaged: {
            db.reset();
            // Values read before the damage showed up are not to be trusted.
            store.reset(new SqlitePreferenceStore());
            store->mFile = file;
            std::optional<fs::path> target = MoveAside(file);
            if (!target) {
                Log::Error("preferences: " + Quoted(file) + " cannot be read as a preference store (" +
                           inspection.reason + ") and could not be moved aside; not using it");
                return nullptr;
            }
            Log::Error("preferences: " + Quoted(file) + " cannot be read as a preference store (" +
                       inspection.reason + "); moved it to " + Quoted(*target) + " and starting a fresh store");
            store->mMovedAside = *target;
            break;
        }
        case Verdict::Newer:
            Log::Error("preferences: " + Quoted(file) + " was written by a newer version of the game (" +
                       inspection.reason + "); leaving it untouched");
            return nullptr;
        case Verdict::Transient:
            Log::Error("preferences: " + Quoted(file) + " cannot be read right now (" + inspection.reason +
                       "); leaving it untouched");
            return nullptr;
    }

    if (!store->Connect(inspection.verdict != Verdict::Ours)) return nullptr;
    return store;
}

bool SqlitePreferenceStore::CreateAside() {
    const fs::path making = WithSuffix(mFile, ".creating");
    auto removeLeftovers = [&] {
        std::error_code ignored;
        fs::remove(making, ignored);
        for (const char* suffix : kCompanionSuffixes) fs::remove(WithSuffix(making, suffix), ignored);
    };
    removeLeftovers();
    sqlite3* db = nullptr;
    int code = sqlite3_open_v2(making.c_str(), &db, kOpenFlags | SQLITE_OPEN_CREATE, nullptr);
    // Table, application id and version land in one transaction.
    const std::string create = std::string("PRAGMA journal_mode=WAL;BEGIN IMMEDIATE;") + kCreateTable +
                               ";PRAGMA application_id=" + std::to_string(kApplicationId) +
                               ";PRAGMA user_version=" + std::to_string(kSchemaVersion) + ";COMMIT";
    if (code == SQLITE_OK) code = sqlite3_exec(db, create.c_str(), nullptr, nullptr, nullptr);
    const std::string why = db ? sqlite3_errmsg(db) : "out of memory";
    // A clean close folds the log back into the file, which is then complete on its own.
    const int closed = sqlite3_close(db);
    if (code != SQLITE_OK || closed != SQLITE_OK) {
        Log::Error("preferences: cannot create a store at " + Quoted(making) + ": " + why);
        removeLeftovers();
        return false;
    }
    std::error_code ec;
    fs::rename(making, mFile, ec);
    if (ec) {
        Log::Error("preferences: cannot put the new store in place at " + Quoted(mFile) + ": " + ec.message());
        removeLeftovers();
        return false;
    }
    return true;
}

bool SqlitePreferenceStore::Connect(bool createSchema) {
    auto fail = [&](std::string_view doing) {
        Log::Error("preferences: cannot " + std::string(doing) + " " + Quoted(mFile) + ": " +
                   (mDb ? sqlite3_errmsg(mDb) : "out of memory"));
        return false;
    };

    int code = SQLITE_OK;
    if (createSchema) {
        // A new store is made complete under another name and renamed into
        // place: a kill halfway through creation (SQLite still journals the
        // switch to write-ahead logging the old way) then leaves only a
        // leftover under that other name, never a half-made store with a
        // rollback journal where the save belongs.
        if (mDb) {
            sqlite3_close(mDb);
            mDb = nullptr;
        }
        if (!CreateAside()) return false;
    }
    if (!mDb) {
        code = sqlite3_open_v2(mFile.c_str(), &mDb, kOpenFlags | SQLITE_OPEN_CREATE, nullptr);
        if (code != SQLITE_OK) return fail("open");
        sqlite3_extended_result_codes(mDb, 1);
        sqlite3_busy_timeout(mDb, kBusyTimeoutMs);
    }

    {
        sqlite3_stmt* raw = nullptr;
        code = sqlite3_prepare_v2(mDb, "PRAGMA journal_mode=WAL", -1, &raw, nullptr);
        StatementHandle journal(raw);
        if (code != SQLITE_OK || sqlite3_step(journal.get()) != SQLITE_ROW) return fail("set the journal of");
        const auto* mode = reinterpret_cast<const char*>(sqlite3_column_text(journal.get(), 0));
        if (!mode || std::strcmp(mode, "wal") != 0) {
            Log::Warning("preferences: " + Quoted(mFile) + " runs without write-ahead log (journal mode " +
                         (mode ? mode : "unknown") + ")");
        }
    }
    if (sqlite3_exec(mDb, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr) != SQLITE_OK) {
        return fail("configure");
    }

    // One statement per row costs more than the row itself once a save
    // holds thousands of changes; full batches share one statement.
    std::string batchSql = kUpsertSql;
    for (int row = 1; row < kBatchRows; ++row) batchSql += ",(?,?,?)";
    const std::pair<sqlite3_stmt**, const char*> statements[] = {
        {&mBegin, "BEGIN IMMEDIATE"},
        {&mCommit, "COMMIT"},
        {&mRollback, "ROLLBACK"},
        {&mUpsert, kUpsertSql},
        {&mUpsertBatch, batchSql.c_str()},
        {&mDelete, "DELETE FROM prefs WHERE key = ?"},
    };
    for (const auto& [statement, sql] : statements) {
        if (sqlite3_prepare_v3(mDb, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr) != SQLITE_OK) {
            return fail("prepare statements for");
        }
    }

    if (sqlite3_db_readonly(mDb, "main") == 1) {
        Log::Error("preferences: " + Quoted(mFile) + " is read-only; changes will not be saved");
    }
    return true;
}

SqlitePreferenceStore::~SqlitePreferenceStore() {
    for (sqlite3_stmt* statement : {mBegin, mCommit, mRollback, mUpsert, mUpsertBatch, mDelete}) {
        sqlite3_finalize(statement);
    }
    if (mDb && sqlite3_close(mDb) != SQLITE_OK) {
        Log::Error("preferences: closing " + Quoted(mFile) + " failed: " + sqlite3_errmsg(mDb));
    }
}

bool SqlitePreferenceStore::Step(sqlite3_stmt* statement) {
    const int code = sqlite3_step(statement);
    sqlite3_reset(statement);
    // The bound texts point into the caller's strings; drop them now.
    sqlite3_clear_bindings(statement);
    return code == SQLITE_DONE || code == SQLITE_ROW;
}

void SqlitePreferenceStore::RollBack() {
    if (mDb && !sqlite3_get_autocommit(mDb)) {
        if (mRollback) {
            Step(mRollback);
        } else {
            sqlite3_exec(mDb, "ROLLBACK", nullptr, nullptr, nullptr);
        }
    }
}

bool SqlitePreferenceStore::Commit(const std::vector<engine::PrefChange>& changes) {
    if (!mDb || !mBegin) return false;
    auto fail = [&](std::string_view where) {
        // Read before the rollback replaces it.
        const std::string why = sqlite3_errmsg(mDb);
        RollBack();
        Log::Error("preferences: saving " + std::to_string(changes.size()) + " changes to " + Quoted(mFile) +
                   " failed " + std::string(where) + " (" + why + "); they stay pending");
        return false;
    };

    if (!Step(mBegin)) return fail("to start");
    // Every key appears once in the changes, so writes and deletes may run in
    // any order; values go out kBatchRows at a time and the rest one by one.
    const engine::PrefChange* batch[kBatchRows];
    int batched = 0;
    for (const engine::PrefChange& change : changes) {
        if (!change.value) {
            if (BindRow(mDelete, 1, change) != SQLITE_OK || !Step(mDelete)) {
                return fail("at key " + Printable(change.key));
            }
            continue;
        }
        batch[batched++] = &change;
        if (batched < kBatchRows) continue;
        for (int row = 0; row < kBatchRows; ++row) {
            if (BindRow(mUpsertBatch, row * 3 + 1, *batch[row]) != SQLITE_OK) {
                sqlite3_clear_bindings(mUpsertBatch);
                return fail("at key " + Printable(batch[row]->key));
            }
        }
        if (!Step(mUpsertBatch)) return fail("in the batch from key " + Printable(batch[0]->key));
        batched = 0;
    }
    for (int row = 0; row < batched; ++row) {
        if (BindRow(mUpsert, 1, *batch[row]) != SQLITE_OK || !Step(mUpsert)) {
            return fail("at key " + Printable(batch[row]->key));
        }
    }
    if (!Step(mCommit)) return fail("to commit");
    return true;
}

int SqlitePreferenceStore::BindRow(sqlite3_stmt* statement, int first, const engine::PrefChange& change) {
    int code = sqlite3_bind_text64(statement, first, change.key.data(), change.key.size(), SQLITE_STATIC,
                                   SQLITE_UTF8);
    if (code != SQLITE_OK || !change.value) return code;
    const PrefValue& value = *change.value;
    code = sqlite3_bind_int(statement, first + 1, static_cast<int>(engine::TypeOfValue(value)));
    if (code != SQLITE_OK) return code;
    if (const int* i = std::get_if<int>(&value)) return sqlite3_bind_int(statement, first + 2, *i);
    if (const float* f = std::get_if<float>(&value)) {
        // Widening is exact, so the float reads back bit for bit. NaN has no
        // REAL form; NULL stands for it.
        return std::isnan(*f) ? sqlite3_bind_null(statement, first + 2)
                              : sqlite3_bind_double(statement, first + 2, static_cast<double>(*f));
    }
    const std::string& text = std::get<std::string>(value);
    return sqlite3_bind_text64(statement, first + 2, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

}  // namespace platform
