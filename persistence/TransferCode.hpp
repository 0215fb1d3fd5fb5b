#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/MemoryPreferenceStore.hpp"

// The player's whole progress as a code to read aloud or type on another
// device: every saved key that belongs to the player (the device's own
// settings, ad counters and caches stay), compressed with zlib, framed with a
// version and a CRC-32, written in Crockford base32 in groups of four.
//
// The checksum catches a mistyped or cut code; it is no seal. Anyone can
// write a code of their own with any coins in it (docs/TRANSFER.md).
namespace TransferCode {

// Version 2 added 64-bit values (times); a version-1 code reads as it was.
inline constexpr int kVersion = 2;
inline constexpr int kOldestVersion = 1;
// Far longer than real progress gives (about 1 700 characters for stars on
// all 2 120 levels; a year of daily levels adds a few thousand); a longer
// text is refused before it is decoded.
inline constexpr std::size_t kMaxCodeLength = 16000;
// The most bytes a code may unpack to: a small code cannot ask for a huge buffer.
inline constexpr std::size_t kMaxPayloadBytes = std::size_t{1} << 20;
// Where an import keeps the progress it replaced, as a code: one import can be undone.
inline constexpr const char* kUndoKey = "TransferUndo";

using Entry = std::pair<std::string, engine::PrefValue>;

enum class Refusal { None, Empty, Damaged, Newer, TooLong };

struct Decoded {
    std::vector<Entry> entries;
    Refusal refusal = Refusal::None;
    std::string detail;  // for the log: what was wrong
    bool ok() const { return refusal == Refusal::None; }
};

// What an import takes over, for the question before it.
struct Summary {
    int level = 1;
    int coins = 0;
    std::size_t keys = 0;
};

// False for the device's own keys: sound and graphics settings, the ad
// networks' counters, downloaded documents, rate-us and update marks, the
// kept-aside progress itself.
bool IsPlayersKey(std::string_view key);
std::vector<Entry> PlayerEntries(const engine::IPreferenceStore& store);

// version: what the frame says it is (other values only to test how a game reads them).
std::string Encode(const std::vector<Entry>& entries, int version = kVersion);
std::string Export(const engine::IPreferenceStore& store);
Decoded Decode(std::string_view code);
// Symbols in groups of four joined by '-', as a code is written.
std::string Grouped(std::string_view symbols);
Summary Summarise(const std::vector<Entry>& entries);
Summary Summarise(const engine::IPreferenceStore& store);
// The string key of the Farsi sentence that tells the player why a code was refused.
std::string_view RefusalText(Refusal refusal);

// Replaces every key of the player's with entries and keeps the replaced ones
// aside, in one commit: a failed write leaves the saved progress as it was.
// The running managers must load again afterwards.
bool Import(engine::IPreferenceStore& store, const std::vector<Entry>& entries);
bool CanUndo(const engine::IPreferenceStore& store);
// Puts back what the last import replaced, once.
bool UndoImport(engine::IPreferenceStore& store);

}  // namespace TransferCode
