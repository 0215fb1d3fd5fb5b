#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/MemoryPreferenceStore.hpp"

// What a store file holds, shared by the SQLite connection and the page
// reader that reads a file SQLite cannot open or calls damaged.
namespace platform::store_format {

// "DRNK" in the database header: tells our store apart from a database some
// other program left at the same path.
constexpr std::int32_t kApplicationId = 0x44524E4B;
// The layout of the table. Type code 3 (64-bit int) came later without a new
// version: an older build skips such rows with a warning and leaves them in
// place, so a file stays usable by both.
constexpr int kSchemaVersion = 1;

// The value column has no declared type on purpose: no affinity, so SQLite
// keeps exactly the storage class we bind (an INTEGER stays an INTEGER, a REAL
// a REAL) and the type code can be checked against it on load.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs("
    "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID";
// How the table's definition reads in the schema SQLite keeps.
constexpr std::string_view kTableDefinition =
    "prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID";

// One stored column, as SQLite returns it or as a page holds it.
struct Column {
    enum class Kind { Null, Integer, Real, Text, Blob };
    Kind kind = Kind::Null;
    std::int64_t integer = 0;
    double real = 0.0;
    std::string_view bytes;  // text or blob
};

// Turns one row into a value. A row that does not hold what its type code
// says is skipped with a warning naming the key: it then reads as missing,
// which every caller already handles with a default.
std::optional<engine::PrefValue> Decode(const std::string& key, const Column& type, const Column& value);

// Keys come from outside input; keep a key with control characters from
// breaking the log into forged lines.
std::string Printable(std::string_view text);

}  // namespace platform::store_format
