#include "platform/sqlite/SqlitePreferenceStore.hpp"

#include <sqlite3.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/Log.hpp"
#include "platform/sqlite/StoreFormat.hpp"
#include "platform/sqlite/StorePageReader.hpp"

namespace platform {
namespace {

namespace fs = std::filesystem;
using engine::Log;
using engine::PrefChange;
using engine::PrefValue;
using Saving = engine::PreferenceStoreCondition::Saving;
using store_format::Column;
using store_format::kApplicationId;
using store_format::kSchemaVersion;
using store_format::Printable;

constexpr const char* kUpsertSql = "INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?,?,?)";
constexpr int kBatchRows = 50;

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

// Where a new store is made before it takes the file's place, and where a
// complete replacement for a damaged file waits while the damaged one is
// moved aside (a start that finds it finishes the move).
constexpr const char* kCreatingSuffix = ".creating";
constexpr const char* kRepairedSuffix = ".repaired";
constexpr const char* kLastGoodSuffix = ".lastgood";
constexpr const char* kMakingSuffix = ".making";

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using DbHandle = std::unique_ptr<sqlite3, DbCloser>;

struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using StatementHandle = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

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

void RemoveWithCompanions(const fs::path& path) {
    std::error_code ignored;
    fs::remove(path, ignored);
    for (const char* suffix : kCompanionSuffixes) fs::remove(WithSuffix(path, suffix), ignored);
}

// Only SQLite's own verdict on the bytes is damage. A full disk, no file
// handles left, an I/O error, a lock held elsewhere or a folder that cannot
// be written say nothing about the file: moved aside for them, a good store
// would be lost (and on a full disk no new one could take its place anyway).
bool IsDamage(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Whether this process may write in the folder and to the file (a read-only
// mount, or permissions).
bool Writable(const fs::path& file) {
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    struct statvfs info {};
    if (statvfs(folder.c_str(), &info) == 0 && (info.f_flag & ST_RDONLY)) return false;
    if (access(folder.c_str(), W_OK) != 0) return errno != EROFS && errno != EACCES && errno != EPERM;
    if (Exists(file) && access(file.c_str(), W_OK) != 0) return errno != EROFS && errno != EACCES && errno != EPERM;
    return true;
}

// Bytes 18 and 19 of the header: the file format versions to write and to
// read. SQLite opens a file with a write version above 2 read-only.
bool IsWriteLockedByHeader(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    char header[20] = {};
    if (!in.read(header, sizeof header)) return false;
    return static_cast<unsigned char>(header[18]) > 2;
}

enum class Verdict {
    Ours,      // a readable store; its rows are loaded
    Empty,     // nothing in it worth keeping; a new store takes its place
    Damaged,   // SQLite calls it damaged, or it is not our store
    Newer,     // written by a newer version of the game; read, never written
    Transient  // could not be examined right now; left alone
};

struct Inspection {
    Verdict verdict = Verdict::Damaged;
    std::string reason;
    std::vector<std::pair<std::string, PrefValue>> rows;
};

Inspection Judge(Verdict verdict, std::string reason) {
    Inspection result;
    result.verdict = verdict;
    result.reason = std::move(reason);
    return result;
}

Inspection SqliteFailure(sqlite3* db, int code, std::string_view doing) {
    std::string reason = std::string(doing) + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(code));
    return Judge(IsDamage(code) ? Verdict::Damaged : Verdict::Transient, std::move(reason));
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

Column ColumnOf(sqlite3_stmt* row, int index) {
    Column column;
    switch (sqlite3_column_type(row, index)) {
        case SQLITE_INTEGER:
            column.kind = Column::Kind::Integer;
            column.integer = sqlite3_column_int64(row, index);
            break;
        case SQLITE_FLOAT:
            column.kind = Column::Kind::Real;
            column.real = sqlite3_column_double(row, index);
            break;
        case SQLITE_TEXT: {
            column.kind = Column::Kind::Text;
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, index));
            column.bytes = std::string_view(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(row, index)));
            break;
        }
        case SQLITE_BLOB:
            column.kind = Column::Kind::Blob;
            break;
        default: break;
    }
    return column;
}

// Runs SQLite's check of every page; an answer other than "ok" is damage.
Inspection QuickCheck(sqlite3* db) {
    sqlite3_stmt* raw = nullptr;
    int code = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &raw, nullptr);
    StatementHandle check(raw);
    // The first statement reads the header and schema: a plain error there
    // ("unsupported file format") is about the bytes, not the device.
    if ((code & 0xff) == SQLITE_ERROR) {
        return Judge(Verdict::Damaged, std::string("integrity check failed: ") + sqlite3_errmsg(db));
    }
    if (code != SQLITE_OK) return SqliteFailure(db, code, "integrity check failed");
    code = sqlite3_step(check.get());
    if (code != SQLITE_ROW) return SqliteFailure(db, code, "integrity check failed");
    const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
    const std::string first = verdict ? verdict : "";
    if (first != "ok") return Judge(Verdict::Damaged, "integrity check failed: " + Summary(first));
    return Judge(Verdict::Ours, {});
}

// Opens an existing file and decides what it is, collecting its rows.
// Nothing here writes to the file, and the checkpoint SQLite runs at close
// stays off until the file is known to be ours, so a file that turns out
// not to be leaves as it came in. On Ours or Empty, `db` is the open
// connection to keep using.
Inspection Inspect(const fs::path& file, DbHandle& db, int openFlags, int busyTimeoutMs) {
    std::error_code ec;
    const fs::file_status status = fs::status(file, ec);
    if (ec) return Judge(Verdict::Transient, "cannot be examined: " + ec.message());
    if (!fs::is_regular_file(status)) return Judge(Verdict::Damaged, "is not a regular file");
    const std::uintmax_t size = fs::file_size(file, ec);
    if (ec) return Judge(Verdict::Transient, "size cannot be read: " + ec.message());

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
        if (!in.is_open()) return Judge(Verdict::Transient, "cannot be opened for reading");
        char magic[sizeof kSqliteMagic] = {};
        if (!in.read(magic, sizeof magic)) {
            if (size < sizeof magic) return Judge(Verdict::Damaged, "is too short to be a database");
            return Judge(Verdict::Transient, "cannot be read");
        }
        if (std::memcmp(magic, kSqliteMagic, sizeof magic) != 0) {
            return Judge(Verdict::Damaged, "is not a SQLite database");
        }
    }

    // One connection for the checks, the load and every later save: each
    // connection costs a parse of the schema.
    sqlite3* raw = nullptr;
    int code = sqlite3_open_v2(file.c_str(), &raw, openFlags, nullptr);
    db.reset(raw);
    if (code != SQLITE_OK) return SqliteFailure(db.get(), code, "cannot be opened");
    sqlite3_extended_result_codes(db.get(), 1);
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_busy_timeout(db.get(), busyTimeoutMs);

    // One read transaction: the checks and the rows all see the same commit.
    code = sqlite3_exec(db.get(), "BEGIN", nullptr, nullptr, nullptr);
    if (code != SQLITE_OK) return SqliteFailure(db.get(), code, "cannot be read");

    // Every start: a damaged header or page found now is repaired before
    // anything is written on top of it (bench/PreferenceStoreBench measures
    // what this costs at open).
    if (Inspection check = QuickCheck(db.get()); check.verdict != Verdict::Ours) return check;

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
    // Our id over another table is not our store.
    if (code != SQLITE_OK) return Judge(IsDamage(code) || (code & 0xff) == SQLITE_ERROR ? Verdict::Damaged
                                                                                          : Verdict::Transient,
                                        std::string("wrong schema: ") + sqlite3_errmsg(db.get()));

    Inspection result = Judge(Verdict::Ours, {});
    while ((code = sqlite3_step(rows.get())) == SQLITE_ROW) {
        if (sqlite3_column_type(rows.get(), 0) != SQLITE_TEXT) {
            Log::Warning("preferences: skipping a stored row whose key is not text");
            continue;
        }
        const Column keyColumn = ColumnOf(rows.get(), 0);
        std::string key(keyColumn.bytes);
        if (std::optional<PrefValue> value =
                store_format::Decode(key, ColumnOf(rows.get(), 1), ColumnOf(rows.get(), 2))) {
            result.rows.emplace_back(std::move(key), std::move(*value));
        }
    }
    if (code != SQLITE_DONE) return SqliteFailure(db.get(), code, "rows cannot be read");
    rows.reset();
    code = sqlite3_exec(db.get(), "COMMIT", nullptr, nullptr, nullptr);
    if (code != SQLITE_OK) return SqliteFailure(db.get(), code, "cannot finish reading");
    return result;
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

int BindRow(sqlite3_stmt* statement, int first, const PrefChange& change) {
    int code = sqlite3_bind_text64(statement, first, change.key.data(), change.key.size(), SQLITE_STATIC,
                                   SQLITE_UTF8);
    if (code != SQLITE_OK || !change.value) return code;
    const PrefValue& value = *change.value;
    code = sqlite3_bind_int(statement, first + 1, static_cast<int>(engine::TypeOfValue(value)));
    if (code != SQLITE_OK) return code;
    if (const int* i = std::get_if<int>(&value)) return sqlite3_bind_int(statement, first + 2, *i);
    if (const std::int64_t* wide = std::get_if<std::int64_t>(&value)) {
        return sqlite3_bind_int64(statement, first + 2, *wide);
    }
    if (const float* f = std::get_if<float>(&value)) {
        // Widening is exact, so the float reads back bit for bit. NaN has no
        // REAL form; NULL stands for it.
        return std::isnan(*f) ? sqlite3_bind_null(statement, first + 2)
                              : sqlite3_bind_double(statement, first + 2, static_cast<double>(*f));
    }
    const std::string& text = std::get<std::string>(value);
    return sqlite3_bind_text64(statement, first + 2, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

// Makes a complete store at `path` holding `rows`, closed cleanly so the file
// is whole on its own. A kill halfway leaves only a leftover under a name no
// reader takes for the store.
bool BuildStoreFile(const fs::path& path, const std::vector<PrefChange>& rows, std::string& why) {
    RemoveWithCompanions(path);
    sqlite3* raw = nullptr;
    int code = sqlite3_open_v2(path.c_str(), &raw, kOpenFlags | SQLITE_OPEN_CREATE, nullptr);
    DbHandle db(raw);
    // Table, application id and version land in one transaction with the rows.
    const std::string create = std::string("PRAGMA journal_mode=WAL;PRAGMA secure_delete=ON;BEGIN IMMEDIATE;") +
                               store_format::kCreateTable + ";PRAGMA application_id=" +
                               std::to_string(kApplicationId) + ";PRAGMA user_version=" +
                               std::to_string(kSchemaVersion);
    if (code == SQLITE_OK) code = sqlite3_exec(db.get(), create.c_str(), nullptr, nullptr, nullptr);
    if (code == SQLITE_OK && !rows.empty()) {
        sqlite3_stmt* rawInsert = nullptr;
        code = sqlite3_prepare_v2(db.get(), kUpsertSql, -1, &rawInsert, nullptr);
        StatementHandle insert(rawInsert);
        for (const PrefChange& row : rows) {
            if (code != SQLITE_OK) break;
            if (!row.value) continue;
            code = BindRow(insert.get(), 1, row);
            if (code == SQLITE_OK) code = sqlite3_step(insert.get()) == SQLITE_DONE ? SQLITE_OK : SQLITE_ERROR;
            sqlite3_reset(insert.get());
        }
    }
    if (code == SQLITE_OK) code = sqlite3_exec(db.get(), "COMMIT", nullptr, nullptr, nullptr);
    why = db ? sqlite3_errmsg(db.get()) : "out of memory";
    // A clean close folds the log back into the file.
    const int closed = sqlite3_close(db.release());
    if (code != SQLITE_OK || closed != SQLITE_OK) {
        RemoveWithCompanions(path);
        return false;
    }
    return true;
}

bool Rename(const fs::path& from, const fs::path& to, std::string& why) {
    std::error_code ec;
    fs::rename(from, to, ec);
    if (ec) why = ec.message();
    return !ec;
}

// A repair killed after its new store was complete: the damaged file (if it
// is still there) goes aside and the new store into place.
// Returns where the damaged file went when this start moved it.
std::optional<fs::path> FinishInterruptedRepair(const fs::path& file) {
    const fs::path repaired = WithSuffix(file, kRepairedSuffix);
    if (!Exists(repaired)) return std::nullopt;
    std::optional<fs::path> aside;
    if (Exists(file)) {
        aside = MoveAside(file);
        if (!aside) return std::nullopt;
        Log::Warning("preferences: finished an interrupted repair; the damaged file is " + Quoted(*aside));
    }
    std::string why;
    if (!Rename(repaired, file, why)) Log::Error("preferences: cannot finish an interrupted repair: " + why);
    return aside;
}

// The rows of a file as the page reader salvages them, as changes.
std::vector<PrefChange> Salvage(const fs::path& file, StorePageReader::Result* details = nullptr) {
    std::vector<PrefChange> rows;
    if (!Exists(file)) return rows;
    StorePageReader::Result read = StorePageReader::Read(file, StorePageReader::Mode::Salvage);
    rows.reserve(read.rows.size());
    for (auto& [key, value] : read.rows) rows.push_back({key, std::move(value)});
    if (details) *details = std::move(read);
    return rows;
}

}  // namespace

std::filesystem::path SqlitePreferenceStore::LastGoodCopyOf(const std::filesystem::path& file) {
    return WithSuffix(file, kLastGoodSuffix);
}

SqlitePreferenceStore::SqlitePreferenceStore(const std::filesystem::path& file, const Options& options)
    : mFile(file), mOptions(options) {}

std::unique_ptr<SqlitePreferenceStore> SqlitePreferenceStore::Open(const std::filesystem::path& file) {
    return Open(file, Options{});
}

std::unique_ptr<SqlitePreferenceStore> SqlitePreferenceStore::Open(const std::filesystem::path& file,
                                                                   const Options& options) {
    std::unique_ptr<SqlitePreferenceStore> store(new SqlitePreferenceStore(file, options));
    if (options.readOnly) {
        store->OpenForTools();
    } else {
        store->OpenForGame();
    }
    return store;
}

void SqlitePreferenceStore::OpenForTools() {
    SetSaving(Saving::ReadOnly, {});
    if (!Exists(mFile)) return;
    DbHandle db;
    Inspection inspection = Inspect(mFile, db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, mOptions.busyTimeoutMs);
    if (inspection.verdict == Verdict::Ours) {
        for (auto& [key, value] : inspection.rows) LoadValue(std::move(key), std::move(value));
        return;
    }
    // Whatever it is, a tool only reads it.
    for (PrefChange& row : Salvage(mFile)) LoadValue(std::move(row.key), std::move(*row.value));
    Log::Warning("preferences: " + Quoted(mFile) + " read page by page (" + inspection.reason + ")");
}

void SqlitePreferenceStore::OpenForGame() {
    const std::optional<fs::path> finishedRepair = FinishInterruptedRepair(mFile);

    std::error_code ec;
    const fs::file_status status = fs::symlink_status(mFile, ec);
    if (status.type() == fs::file_type::not_found) {
        // A first start: nothing on disk can be lost by writing later.
        mReadTheFile = true;
        if (mFile.has_parent_path()) fs::create_directories(mFile.parent_path(), ec);
        if (ec || !Replace()) {
            const bool writable = !ec && Writable(mFile);
            SetSaving(writable ? Saving::RetryLater : Saving::ReadOnly,
                      "cannot create a store at " + Quoted(mFile) + (ec ? ": " + ec.message() : std::string()));
        }
        return;
    }
    if (ec) {
        ReadWithoutSqlite("cannot be examined: " + ec.message());
        return;
    }

    DbHandle db;
    Inspection inspection = Inspect(mFile, db, kOpenFlags, mOptions.busyTimeoutMs);
    switch (inspection.verdict) {
        case Verdict::Ours:
            for (auto& [key, value] : inspection.rows) LoadValue(std::move(key), std::move(value));
            mReadTheFile = true;
            if (finishedRepair) {
                // The start that salvaged the file was killed before it could say so.
                engine::PreferenceStoreCondition::Repair report;
                report.movedAside = *finishedRepair;
                report.reason = "a repair was cut short";
                report.salvagedKeys = KeyCount();
                mMovedAside = *finishedRepair;
                mCondition.repair = std::move(report);
            }
            if (Adopt(db.release())) return;
            if (!Writable(mFile)) {
                SetSaving(Saving::ReadOnly, Quoted(mFile) + " is read-only");
            } else if (IsWriteLockedByHeader(mFile)) {
                // A header that asks for a newer SQLite to write: no device
                // fault, and never true of a file of ours. What was read goes
                // into a new store; the file is moved aside as it is.
                if (!Repair("its header forbids writing", AllValues())) {
                    SetSaving(Saving::RetryLater, "cannot make a store in its place");
                }
            } else {
                SetSaving(Saving::RetryLater, Quoted(mFile) + " cannot be opened for saving");
            }
            return;
        case Verdict::Empty:
            db.reset();
            mReadTheFile = true;
            if (Exists(LastGoodCopyOf(mFile))) {
                // A store that held nothing would not have left a copy: this
                // one lost its content, which the copy still has.
                if (!Repair("holds nothing, though a last good copy exists", {})) {
                    SetSaving(Saving::RetryLater, "cannot make a store in its place");
                }
                return;
            }
            // What a kill before the first save leaves: a new store takes its place.
            if (!Replace()) SetSaving(Saving::RetryLater, "cannot make a store at " + Quoted(mFile));
            return;
        case Verdict::Damaged:
            db.reset();
            if (!Repair(inspection.reason, {})) {
                SetSaving(Writable(mFile) ? Saving::RetryLater : Saving::ReadOnly,
                          "the damaged file cannot be replaced now");
            }
            return;
        case Verdict::Newer: {
            db.reset();
            StorePageReader::Result read = StorePageReader::Read(mFile, StorePageReader::Mode::Tree);
            for (auto& [key, value] : read.rows) LoadValue(std::move(key), std::move(value));
            SetSaving(Saving::ReadOnly, Quoted(mFile) + " was written by a newer version of the game (" +
                                            inspection.reason + "); read " + std::to_string(read.rows.size()) +
                                            " keys it holds");
            return;
        }
        case Verdict::Transient:
            db.reset();
            ReadWithoutSqlite(inspection.reason);
            return;
    }
}

void SqlitePreferenceStore::ReadWithoutSqlite(const std::string& why) {
    StorePageReader::Result read = StorePageReader::Read(mFile, StorePageReader::Mode::Tree);
    if (read.readable && read.ours) {
        for (auto& [key, value] : read.rows) LoadValue(std::move(key), std::move(value));
        mReadTheFile = true;
    }
    std::string said = Quoted(mFile) + " cannot be opened now (" + why + ")";
    if (mReadTheFile) {
        said += "; read " + std::to_string(read.rows.size()) + " keys page by page";
        if (!read.problem.empty()) said += " (" + read.problem + ")";
    } else {
        said += "; nothing could be read (" + read.problem + "), the file is kept for the next start";
    }
    // Nothing read: the player is told their progress is kept for later,
    // whatever the folder allows.
    Saving saving = Saving::NotKept;
    if (mReadTheFile) saving = Writable(mFile) ? Saving::RetryLater : Saving::ReadOnly;
    SetSaving(saving, said);
}

bool SqlitePreferenceStore::Repair(const std::string& why, const std::vector<PrefChange>& preferred) {
    std::map<std::string, PrefValue, std::less<>> merged;
    engine::PreferenceStoreCondition::Repair report;
    report.reason = why;
    for (const PrefChange& row : preferred) {
        if (row.value && merged.emplace(row.key, *row.value).second) ++report.salvagedKeys;
    }
    StorePageReader::Result details;
    for (PrefChange& row : Salvage(mFile, &details)) {
        if (merged.emplace(std::move(row.key), std::move(*row.value)).second) ++report.salvagedKeys;
    }
    for (PrefChange& row : Salvage(LastGoodCopyOf(mFile))) {
        if (merged.emplace(std::move(row.key), std::move(*row.value)).second) ++report.fromLastGoodCopy;
    }
    // Every value goes into memory whatever happens next: the player keeps
    // what was recovered on screen even when it cannot be written yet.
    std::vector<PrefChange> rows;
    rows.reserve(merged.size());
    for (auto& [key, value] : merged) {
        if (!HasKey(key)) LoadValue(key, value);
        rows.push_back({key, std::move(value)});
    }
    const std::size_t recovered = report.salvagedKeys + report.fromLastGoodCopy;
    std::string detail = std::to_string(report.salvagedKeys) + " keys salvaged from it";
    if (!details.problem.empty()) detail += " (" + details.problem + ")";
    detail += ", " + std::to_string(report.fromLastGoodCopy) + " more from the last good copy";

    Disconnect();
    const fs::path creating = WithSuffix(mFile, kCreatingSuffix);
    const fs::path repaired = WithSuffix(mFile, kRepairedSuffix);
    std::string failure;
    if (!BuildStoreFile(creating, rows, failure) || !Rename(creating, repaired, failure)) {
        Log::Error("preferences: " + Quoted(mFile) + " is damaged (" + why + "); " + detail +
                   "; a new store cannot be made now: " + failure);
        return false;
    }
    if (Exists(mFile)) {
        std::optional<fs::path> aside = MoveAside(mFile);
        if (!aside) {
            std::error_code ignored;
            fs::remove(repaired, ignored);
            Log::Error("preferences: " + Quoted(mFile) + " is damaged (" + why + "); " + detail +
                       "; it cannot be moved aside, so nothing replaces it");
            return false;
        }
        report.movedAside = *aside;
        mMovedAside = *aside;
    }
    if (!Rename(repaired, mFile, failure)) {
        Log::Error("preferences: cannot put the repaired store in place: " + failure);
        return false;
    }
    if (report.movedAside.empty()) {
        Log::Info("preferences: made a new store at " + Quoted(mFile) + " (" + why + ")");
    } else {
        Log::Error("preferences: " + Quoted(mFile) + " was damaged (" + why + "); moved it to " +
                   Quoted(report.movedAside) + "; " + detail + "; " + std::to_string(recovered) +
                   " keys are in the new store");
        mCondition.repair = std::move(report);
    }
    mReadTheFile = true;
    ClearPending();
    // The new store is connected as it is; were it found damaged too, the
    // disk itself is failing and the next save tries again.
    return Attach(false);
}

bool SqlitePreferenceStore::Replace() {
    Disconnect();
    const fs::path creating = WithSuffix(mFile, kCreatingSuffix);
    std::string why;
    // A new store is made complete under another name and renamed into
    // place: a kill halfway through creation (SQLite still journals the
    // switch to write-ahead logging the old way) then leaves only a
    // leftover under that other name, never a half-made store with a
    // rollback journal where the save belongs. The companions of what it
    // replaces go first; SQLite would pair them with the new file.
    if (!BuildStoreFile(creating, AllValues(), why)) {
        Log::Error("preferences: cannot create a store at " + Quoted(creating) + ": " + why);
        return false;
    }
    for (const char* suffix : kCompanionSuffixes) {
        std::error_code ignored;
        fs::remove(WithSuffix(mFile, suffix), ignored);
    }
    if (!Rename(creating, mFile, why)) {
        Log::Error("preferences: cannot put the new store in place at " + Quoted(mFile) + ": " + why);
        RemoveWithCompanions(creating);
        return false;
    }
    ClearPending();
    DbHandle db;
    Inspection inspection = Inspect(mFile, db, kOpenFlags, mOptions.busyTimeoutMs);
    if (inspection.verdict != Verdict::Ours) return false;
    return Adopt(db.release());
}

bool SqlitePreferenceStore::Adopt(sqlite3* db) {
    Disconnect();
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    mDb = db;
    if (Connect() && sqlite3_db_readonly(mDb, "main") != 1) return true;
    Disconnect();
    return false;
}

bool SqlitePreferenceStore::Attach(bool mayRepair) {
    if (mDb) return true;
    // The file went away (or never came): a new one holds what memory holds.
    if (!Exists(mFile)) return Replace();
    DbHandle db;
    Inspection inspection = Inspect(mFile, db, kOpenFlags, mOptions.busyTimeoutMs);
    if (mayRepair && (inspection.verdict == Verdict::Damaged || inspection.verdict == Verdict::Empty)) {
        // What memory holds is the file's content and more: it makes the new store.
        db.reset();
        return Repair(inspection.reason, AllValues());
    }
    if (inspection.verdict != Verdict::Ours) return false;
    return Adopt(db.release());
}

bool SqlitePreferenceStore::Connect() {
    auto fail = [&](std::string_view doing) {
        Log::Error("preferences: cannot " + std::string(doing) + " " + Quoted(mFile) + ": " +
                   (mDb ? sqlite3_errmsg(mDb) : "out of memory"));
        return false;
    };
    {
        sqlite3_stmt* raw = nullptr;
        int code = sqlite3_prepare_v2(mDb, "PRAGMA journal_mode=WAL", -1, &raw, nullptr);
        StatementHandle journal(raw);
        if (code != SQLITE_OK || sqlite3_step(journal.get()) != SQLITE_ROW) return fail("set the journal of");
        const auto* mode = reinterpret_cast<const char*>(sqlite3_column_text(journal.get(), 0));
        if (!mode || std::strcmp(mode, "wal") != 0) {
            Log::Warning("preferences: " + Quoted(mFile) + " runs without write-ahead log (journal mode " +
                         (mode ? mode : "unknown") + ")");
        }
    }
    // Deleted rows are overwritten with zeros: a page freed today cannot pass
    // for a live one when a damaged file is salvaged page by page.
    if (sqlite3_exec(mDb, "PRAGMA synchronous=NORMAL;PRAGMA secure_delete=ON", nullptr, nullptr, nullptr) !=
        SQLITE_OK) {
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
    return true;
}

void SqlitePreferenceStore::Disconnect() {
    for (sqlite3_stmt** statement : {&mBegin, &mCommit, &mRollback, &mUpsert, &mUpsertBatch, &mDelete}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
    if (mDb && sqlite3_close(mDb) != SQLITE_OK) {
        Log::Error("preferences: closing " + Quoted(mFile) + " failed: " + sqlite3_errmsg(mDb));
    }
    mDb = nullptr;
}

SqlitePreferenceStore::~SqlitePreferenceStore() {
    if (mDb && (mSavesSinceCopy > 0 || !Exists(LastGoodCopyOf(mFile)))) KeepLastGoodCopy();
    Disconnect();
}

void SqlitePreferenceStore::SetSaving(Saving saving, const std::string& why) {
    const Saving before = mCondition.saving;
    mCondition.saving = saving;
    if (why.empty() || before == saving) return;
    switch (saving) {
        case Saving::Fine: Log::Info("preferences: saving to " + Quoted(mFile) + " works again"); break;
        case Saving::RetryLater:
            Log::Error("preferences: " + why + "; changes stay in memory and saving is tried again");
            break;
        case Saving::ReadOnly: Log::Error("preferences: " + why + "; nothing of this run will be saved"); break;
        case Saving::NotKept:
            Log::Error("preferences: " + why + "; this run starts from defaults and is not saved");
            break;
    }
}

bool SqlitePreferenceStore::KeepLastGoodCopy() {
    if (!mDb) return false;
    // Only a store that passes its check becomes the copy to fall back on;
    // one that fails it now is rebuilt from memory, which holds every value.
    Inspection check = QuickCheck(mDb);
    if (check.verdict == Verdict::Damaged) {
        if (!Repair("found damaged while running: " + check.reason, AllValues())) return false;
    } else if (check.verdict != Verdict::Ours) {
        return false;
    }
    const fs::path copy = LastGoodCopyOf(mFile);
    const fs::path making = WithSuffix(copy, kMakingSuffix);
    RemoveWithCompanions(making);
    sqlite3* raw = nullptr;
    int code = sqlite3_open_v2(making.c_str(), &raw, kOpenFlags | SQLITE_OPEN_CREATE, nullptr);
    DbHandle target(raw);
    if (code == SQLITE_OK) {
        sqlite3_backup* backup = sqlite3_backup_init(target.get(), "main", mDb, "main");
        if (backup) {
            code = sqlite3_backup_step(backup, -1);
            sqlite3_backup_finish(backup);
            code = code == SQLITE_DONE ? SQLITE_OK : code;
        } else {
            code = sqlite3_errcode(target.get());
        }
    }
    const std::string why = target ? sqlite3_errmsg(target.get()) : "out of memory";
    const int closed = sqlite3_close(target.release());
    std::string failure;
    if (code != SQLITE_OK || closed != SQLITE_OK || !Rename(making, copy, failure)) {
        Log::Warning("preferences: cannot refresh the last good copy " + Quoted(copy) + ": " +
                     (failure.empty() ? why : failure));
        RemoveWithCompanions(making);
        return false;
    }
    mSavesSinceCopy = 0;
    return true;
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
    // Said once, when the store opened; the changes stay in memory.
    if (mCondition.saving == Saving::ReadOnly || mCondition.saving == Saving::NotKept) return false;
    if (!mDb && !(mReadTheFile && Attach(true))) {
        SetSaving(Saving::RetryLater, Quoted(mFile) + " cannot be opened for saving");
        return false;
    }
    int failedWith = SQLITE_OK;
    auto fail = [&](std::string_view where) {
        // Read before the rollback replaces them.
        failedWith = sqlite3_extended_errcode(mDb);
        const std::string why = sqlite3_errmsg(mDb);
        RollBack();
        if (IsDamage(failedWith)) return false;
        const std::string said = "saving " + std::to_string(changes.size()) + " changes to " + Quoted(mFile) +
                                 " failed " + std::string(where) + " (" + why + ")";
        if (mCondition.saving == Saving::Fine) {
            SetSaving(Saving::RetryLater, said);
        } else {
            Log::Warning("preferences: " + said + "; they stay pending");
        }
        return false;
    };
    auto write = [&]() {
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
    };

    bool written = write();
    if (!written && IsDamage(failedWith)) {
        // The file went bad under a running game: memory holds every value,
        // pending ones included, and makes the new store.
        written = Repair("found damaged while saving: " + std::string(sqlite3_errstr(failedWith)), AllValues());
    }
    if (!written) return false;
    SetSaving(Saving::Fine, "saved");
    if (++mSavesSinceCopy >= mOptions.copyEverySaves) KeepLastGoodCopy();
    return true;
}

}  // namespace platform
