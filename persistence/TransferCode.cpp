/*
 * Turns the player's saved keys into a code that can be typed, and back. On the way out the
 * store's keys are filtered, sorted, packed into bytes, compressed, framed with version, length
 * and checksum, and spelled in symbols. Reading takes the same steps backwards and stops at the
 * first that fails, handing out a refusal and no entries. Taking a code over first encodes the
 * present progress into the undo slot, then replaces the player's keys, so undoing is one more
 * decode and replace. Writer and reader have to change together, since they share one byte layout.
 */
#include "persistence/TransferCode.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>

#include <zlib.h>

#include "engine/Log.hpp"
#include "ui/Strings.hpp"

namespace TransferCode {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Crockford's base32: no I, L, O or U, so nothing reads as another symbol.
constexpr std::string_view kAlphabet = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
// Matters only for writing: the reader skips hyphens wherever they stand, so another group size
// would leave existing codes readable.
constexpr std::size_t kGroup = 4;

// Keys of this device, not of the player (exact names).
constexpr std::string_view kDeviceKeys[] = {
    "SettingSet", "Sound", "Music", "Quality", "ManualGraphic", "Versions", "LastVesrion", "rate",
    "VideoWatchedTime", "WinnableDeals", kUndoKey,
    // Videos watched today, per ad zone: the networks count per device.
    "FreeCoin", "Interstitial", "StandardBanner", "NativeBanner", "LastChance", "FreeSlot", "DailyWheel",
    "InterstitialBanner", "FreePerk", "QuestStar",
};
// Numbered families of this device ("ClickedInterstialBanner" + i).
constexpr std::string_view kDeviceFamilies[] = {"ClickedInterstialBanner"};

// The store's type codes (engine::PrefType).
enum class Tag : std::uint8_t { Int = 0, Float = 1, String = 2, Int64 = 3 };

// Seven bits to a byte, lowest first, with the top bit set on each byte but the last. 300 becomes
// AC 02: its low seven bits are 2C, marked to AC, and 300 >> 7 leaves 2. Zero still takes one
// byte.
void PutVarint(Bytes& out, std::uint64_t v) {
    while (v >= 0x80) {
        out.push_back(static_cast<std::uint8_t>(v | 0x80));
        v >>= 7;
    }
    out.push_back(static_cast<std::uint8_t>(v));
}

// A reader that fails, never overreads: every field of a code is outside input.
struct Reader {
    // p moves towards end and never past it. Once ok is false nothing sets it back, so a caller
    // may read several fields and look at it once.
    const std::uint8_t* p;
    const std::uint8_t* end;
    bool ok = true;
    // Fails when the bytes run out or when a tenth byte still asks for another. The result is then
    // 0, which is also a valid value, so callers have to look at ok.
    std::uint64_t Varint() {
        std::uint64_t v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            if (p == end) break;
            const std::uint8_t b = *p++;
            v |= static_cast<std::uint64_t>(b & 0x7f) << shift;
            if (!(b & 0x80)) return v;
        }
        ok = false;
        return 0;
    }
    // Compares n with what is left instead of computing p + n, which for a huge n would already
    // point outside the buffer. On failure at keeps its old value.
    bool Take(std::size_t n, const std::uint8_t*& at) {
        if (static_cast<std::size_t>(end - p) < n) return ok = false;
        at = p;
        p += n;
        return true;
    }
};

// Folds the sign into the lowest bit so that small negative numbers stay short as varints: 0, -1,
// 1, -2 become 0, 1, 2, 3. Unfolded, -1 would be 0xFFFFFFFF and take five bytes.
std::uint32_t ZigZag(std::int32_t v) {
    return (static_cast<std::uint32_t>(v) << 1) ^ static_cast<std::uint32_t>(v >> 31);
}
// ~(v & 1) + 1 is 0 for an even v and all ones for an odd one, so the exclusive or flips negatives
// only: 3 gives 1, flipped to -2.
std::int32_t UnZigZag(std::uint32_t v) { return static_cast<std::int32_t>((v >> 1) ^ (~(v & 1) + 1)); }
std::uint64_t ZigZag64(std::int64_t v) {
    return (static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63);
}
std::int64_t UnZigZag64(std::uint64_t v) { return static_cast<std::int64_t>((v >> 1) ^ (~(v & 1) + 1)); }

std::uint32_t Crc(const std::uint8_t* data, std::size_t size) {
    return static_cast<std::uint32_t>(crc32(0L, data, static_cast<uInt>(size)));
}

// A numbered key ("StarOfLevel" + 17) with a whole value: stored as its
// family's prefix once, then index steps and values, which is most of a
// player's keys and what keeps a code of every level short enough to type.
struct Numbered {
    // A view into the key that was split, so that key has to outlive it.
    std::string_view prefix;
    std::uint32_t index = 0;
};
// Both sides keep to it: a key with a larger number is written whole, and the reader refuses such
// an index inside a family.
constexpr std::uint32_t kLargestIndex = 1000000;

// Takes the whole run of digits at the end, so a prefix never ends in a digit. "StarOfLevel17"
// gives "StarOfLevel" and 17; a key it cannot split is stored whole.
std::optional<Numbered> SplitNumbered(std::string_view key) {
    std::size_t digits = 0;
    while (digits < key.size() && key[key.size() - 1 - digits] >= '0' && key[key.size() - 1 - digits] <= '9') ++digits;
    // Digits alone would leave an empty prefix, which the reader refuses. Seven digits are enough
    // for the largest index and keep the sum below from overflowing 32 bits.
    if (digits == 0 || digits == key.size() || digits > 7) return std::nullopt;
    const std::string_view number = key.substr(key.size() - digits);
    // The reader rebuilds the key with std::to_string, so "P01" would come back as "P1". A single
    // 0 is fine.
    if (number.size() > 1 && number.front() == '0') return std::nullopt;  // "P01" is a name, not a number
    std::uint32_t index = 0;
    for (char c : number) index = index * 10 + static_cast<std::uint32_t>(c - '0');
    if (index > kLargestIndex) return std::nullopt;
    return Numbered{key.substr(0, key.size() - digits), index};
}

// Needs each key once, as Encode leaves them. The families come first, each with its name, member
// count and pairs of step and value; then the plain keys, each with tag, name and value. No
// entries give two zero bytes, one for each count.
Bytes Serialise(const std::vector<Entry>& entries) {
    // Entries come sorted by key, so a family's members are in index order only after grouping.
    std::map<std::string_view, std::vector<std::pair<std::uint32_t, int>>> families;
    std::vector<const Entry*> plain;
    for (const Entry& entry : entries) {
        const int* value = std::get_if<int>(&entry.second);
        // Members carry no tag, so only int values may join a family; a numbered key with any
        // other type goes to the plain ones.
        const auto numbered = value ? SplitNumbered(entry.first) : std::nullopt;
        if (numbered) {
            families[numbered->prefix].emplace_back(numbered->index, *value);
        } else {
            plain.push_back(&entry);
        }
    }
    Bytes out;
    PutVarint(out, families.size());
    for (auto& [prefix, members] : families) {
        std::sort(members.begin(), members.end());
        PutVarint(out, prefix.size());
        out.insert(out.end(), prefix.begin(), prefix.end());
        PutVarint(out, members.size());
        // Starting at -1 makes the first step the index itself; later steps count the indices
        // skipped. 3, 4, 7 is written as 3, 0, 2, and an unbroken run as zeros, which compress
        // well.
        std::int64_t previous = -1;
        for (const auto& [index, value] : members) {
            PutVarint(out, static_cast<std::uint64_t>(index - previous - 1));
            PutVarint(out, ZigZag(value));
            previous = index;
        }
    }
    PutVarint(out, plain.size());
    for (const Entry* entry : plain) {
        const auto& [key, value] = *entry;
        // The variant's position is the tag, so the alternatives of PrefValue have to keep the
        // order of Tag; moving one would change what existing codes mean.
        out.push_back(static_cast<std::uint8_t>(value.index()));
        PutVarint(out, key.size());
        out.insert(out.end(), key.begin(), key.end());
        if (const int* i = std::get_if<int>(&value)) {
            PutVarint(out, ZigZag(*i));
        } else if (const std::int64_t* wide = std::get_if<std::int64_t>(&value)) {
            PutVarint(out, ZigZag64(*wide));
        } else if (const float* f = std::get_if<float>(&value)) {
            const auto bits = std::bit_cast<std::uint32_t>(*f);
            // Shifting writes the lowest byte first whatever the machine's byte order, and the
            // float's exact bits survive.
            for (int b = 0; b < 4; ++b) out.push_back(static_cast<std::uint8_t>(bits >> (8 * b)));
        } else {
            const auto& text = std::get<std::string>(value);
            PutVarint(out, text.size());
            out.insert(out.end(), text.begin(), text.end());
        }
    }
    return out;
}

// Mirrors Serialise field by field. On false, detail says why and entries may be half filled;
// Decode then drops them.
bool Deserialise(const Bytes& raw, std::vector<Entry>& entries, std::string& detail) {
    Reader in{raw.data(), raw.data() + raw.size()};
    // No count can ask for more entries than the bytes hold (two bytes each at least).
    auto count = [&](const char* what) {
        const std::uint64_t n = in.Varint();
        if (n > raw.size() / 2) in.ok = false;
        if (!in.ok) detail = std::string("bad count of ") + what;
        // A failed count becomes 0, so no loop starts on it.
        return in.ok ? n : 0;
    };
    const std::uint8_t* at = nullptr;
    const std::uint64_t familyCount = count("families");
    for (std::uint64_t f = 0; in.ok && f < familyCount; ++f) {
        const std::uint64_t prefixLength = in.Varint();
        if (!in.ok || prefixLength == 0 || !in.Take(prefixLength, at)) return detail = "bad family name", false;
        const std::string prefix(reinterpret_cast<const char*>(at), prefixLength);
        // Otherwise "A1" with 2 and "A" with 12 would spell the same key.
        if (prefix.back() >= '0' && prefix.back() <= '9') return detail = "a family name ends in a digit", false;
        const std::uint64_t members = count("members");
        std::uint64_t index = 0;
        for (std::uint64_t m = 0; in.ok && m < members; ++m) {
            // Undoes the steps: 3, 0, 2 gives 3, then 3 + 0 + 1 = 4, then 4 + 2 + 1 = 7.
            index += in.Varint() + (m == 0 ? 0 : 1);
            const std::uint64_t value = in.Varint();
            // A folded int fits in 32 bits; the cast below would silently cut a wider value.
            if (!in.ok || index > kLargestIndex || value > 0xffffffffu) return detail = "bad member of " + prefix, false;
            entries.emplace_back(prefix + std::to_string(index), UnZigZag(static_cast<std::uint32_t>(value)));
        }
    }
    const std::uint64_t plainCount = count("keys");
    for (std::uint64_t n = 0; in.ok && n < plainCount; ++n) {
        if (!in.Take(1, at)) break;
        // The cast accepts any byte; the last else below catches the unknown ones.
        const auto tag = static_cast<Tag>(*at);
        const std::uint64_t keyLength = in.Varint();
        if (!in.ok || keyLength == 0 || !in.Take(keyLength, at)) return detail = "bad key", false;
        std::string key(reinterpret_cast<const char*>(at), keyLength);
        engine::PrefValue value;
        if (tag == Tag::Int) {
            const std::uint64_t v = in.Varint();
            if (!in.ok || v > 0xffffffffu) return detail = "bad number of " + key, false;
            value = UnZigZag(static_cast<std::uint32_t>(v));
        } else if (tag == Tag::Int64) {
            const std::uint64_t v = in.Varint();
            if (!in.ok) return detail = "bad number of " + key, false;
            value = UnZigZag64(v);
        } else if (tag == Tag::Float) {
            if (!in.Take(4, at)) return detail = "short float of " + key, false;
            std::uint32_t bits = 0;
            for (int b = 0; b < 4; ++b) bits |= static_cast<std::uint32_t>(at[b]) << (8 * b);
            value = std::bit_cast<float>(bits);
        } else if (tag == Tag::String) {
            const std::uint64_t length = in.Varint();
            if (!in.ok || !in.Take(length, at)) return detail = "short text of " + key, false;
            value = std::string(reinterpret_cast<const char*>(at), length);
        } else {
            return detail = "unknown value kind of " + key, false;
        }
        entries.emplace_back(std::move(key), std::move(value));
    }
    // The loops end quietly on a failed count or a missing tag, so that failure surfaces here, as
    // do bytes left over. A detail that count has set is kept.
    if (!in.ok || in.p != in.end) return detail.empty() ? (detail = "the entries do not fill the code", false) : false;
    // Brings equal keys side by side for the check below: one could come from a family and the
    // other from the plain list.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.first < b.first; });
    // Each key once: anything else is not a code this game wrote.
    for (std::size_t i = 1; i < entries.size(); ++i) {
        if (entries[i].first == entries[i - 1].first) return detail = "the key " + entries[i].first + " twice", false;
    }
    return true;
}

}  // namespace

std::string Grouped(std::string_view symbols);

namespace {

// Only the lowest bits of buffer count; used ones fall off the top. The byte FF gives 11111, which
// is Z, and leaves 111, filled up with zeros to 11100, which is W.
std::string ToBase32(const Bytes& bytes) {
    std::string symbols;
    std::uint32_t buffer = 0;
    int bits = 0;
    for (std::uint8_t b : bytes) {
        buffer = (buffer << 8) | b;
        bits += 8;
        while (bits >= 5) {
            symbols.push_back(kAlphabet[(buffer >> (bits - 5)) & 31]);
            bits -= 5;
        }
    }
    if (bits > 0) symbols.push_back(kAlphabet[(buffer << (5 - bits)) & 31]);
    return Grouped(symbols);
}

// -1 for a character that is no symbol; Crockford reads I and L as 1, O as 0.
int SymbolValue(char c) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c == 'I' || c == 'L') c = '1';
    if (c == 'O') c = '0';
    const auto at = kAlphabet.find(c);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

// Reverses ToBase32: Z and W bring ten bits, of which eight make FF and two must be zero. Text
// without a symbol succeeds with no bytes, which Decode reports as empty.
bool FromBase32(std::string_view code, Bytes& bytes, std::string& detail) {
    std::uint32_t buffer = 0;
    int bits = 0;
    for (char c : code) {
        if (c == '-' || c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;
        const int v = SymbolValue(c);
        if (v < 0) return detail = std::string("a character that is no symbol: ") + c, false;
        buffer = (buffer << 5) | static_cast<std::uint32_t>(v);
        bits += 5;
        if (bits >= 8) {
            bytes.push_back(static_cast<std::uint8_t>(buffer >> (bits - 8)));
            bits -= 8;
        }
    }
    // What is left over is the padding of the last symbol: fewer than 5 bits, all zero.
    if (bits >= 5 || (buffer & ((1u << bits) - 1)) != 0) return detail = "the last symbol does not end the code", false;
    return true;
}

// Builds a fresh Decoded, so entries read before the failure do not reach the caller.
Decoded Refuse(Refusal refusal, std::string detail) {
    Decoded d;
    d.refusal = refusal;
    d.detail = std::move(detail);
    return d;
}

// A key stored with another type counts as absent: a float under "coin" gives the fallback. T
// follows from the fallback, so passing 1 asks for an int.
template <typename T>
T Value(const std::vector<Entry>& entries, std::string_view key, T fallback) {
    for (const auto& [k, v] : entries) {
        if (k == key) {
            if (const T* t = std::get_if<T>(&v)) return *t;
        }
    }
    return fallback;
}

}  // namespace

// The hyphen is put before a group, not after it, so none trails: nine symbols give ABCD-EFGH-J.
std::string Grouped(std::string_view symbols) {
    std::string grouped;
    for (std::size_t i = 0; i < symbols.size(); ++i) {
        if (i > 0 && i % kGroup == 0) grouped.push_back('-');
        grouped.push_back(symbols[i]);
    }
    return grouped;
}

// Decides both what leaves the device and what may come in. A new device setting has to be listed
// above, or it travels with the progress. Names compare exactly, case included.
bool IsPlayersKey(std::string_view key) {
    for (std::string_view device : kDeviceKeys) {
        if (key == device) return false;
    }
    for (std::string_view family : kDeviceFamilies) {
        // Digits and nothing else must follow the name, at least one of them: the bare name, or
        // the name with an X behind it, counts as the player's.
        if (key.size() > family.size() && key.substr(0, family.size()) == family &&
            std::all_of(key.begin() + static_cast<std::ptrdiff_t>(family.size()), key.end(),
                        [](char c) { return c >= '0' && c <= '9'; })) {
            return false;
        }
    }
    return !key.empty();
}

std::vector<Entry> PlayerEntries(const engine::IPreferenceStore& store) {
    std::vector<Entry> entries;
    for (const std::string& key : store.Keys()) {
        if (!IsPlayersKey(key)) continue;
        // A key whose type the store does not report is read as text.
        switch (store.TypeOf(key).value_or(engine::PrefType::String)) {
            case engine::PrefType::Int: entries.emplace_back(key, store.GetInt(key)); break;
            case engine::PrefType::Int64: entries.emplace_back(key, store.GetInt64(key)); break;
            case engine::PrefType::Float: entries.emplace_back(key, store.GetFloat(key)); break;
            case engine::PrefType::String: entries.emplace_back(key, store.GetString(key)); break;
        }
    }
    return entries;
}

// The input may come in any order. Of entries with the same key one is kept, and std::sort does
// not promise which. An empty result means the compression failed; an empty list of entries still
// gives a code.
std::string Encode(const std::vector<Entry>& input, int version) {
    std::vector<Entry> entries = input;
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.first < b.first; });
    entries.erase(std::unique(entries.begin(), entries.end(),
                              [](const Entry& a, const Entry& b) { return a.first == b.first; }),
                  entries.end());
    const Bytes raw = Serialise(entries);
    Bytes frame;
    frame.push_back(static_cast<std::uint8_t>(version));
    // The unpacked size goes ahead of the data so that Decode can check it and size its buffer
    // before unpacking.
    PutVarint(frame, raw.size());
    // This is the worst case; compress2 lowers packedSize to what it used, and only that much
    // enters the frame.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    Bytes packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), Z_BEST_COMPRESSION) != Z_OK) {
        engine::Log::Error("transfer code: the progress could not be compressed");
        return {};
    }
    frame.insert(frame.end(), packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(packedSize));
    const std::uint32_t crc = Crc(frame.data(), frame.size());
    // Highest byte first, the order in which Decode puts them together. The sum covers the version
    // and the length too.
    for (int b = 3; b >= 0; --b) frame.push_back(static_cast<std::uint8_t>(crc >> (8 * b)));
    return ToBase32(frame);
}

std::string Export(const engine::IPreferenceStore& store) { return Encode(PlayerEntries(store)); }

Decoded Decode(std::string_view code) {
    if (code.size() > kMaxCodeLength) {
        return Refuse(Refusal::TooLong, std::to_string(code.size()) + " characters");
    }
    Bytes frame;
    std::string detail;
    if (!FromBase32(code, frame, detail)) return Refuse(Refusal::Damaged, detail);
    if (frame.empty()) return Refuse(Refusal::Empty, "no symbols");
    // Version, length, at least a few bytes of zlib, the checksum.
    if (frame.size() < 1 + 1 + 8 + 4) return Refuse(Refusal::Damaged, "too short to be a code");
    // Every version ends in a CRC-32 of what comes before: it is checked first,
    // so a mistyped version symbol reads as damage, not as a newer game.
    const std::size_t body = frame.size() - 4;
    std::uint32_t stored = 0;
    for (std::size_t b = 0; b < 4; ++b) stored = (stored << 8) | frame[body + b];
    if (Crc(frame.data(), body) != stored) return Refuse(Refusal::Damaged, "the checksum does not match");
    if (frame[0] > kVersion) {
        return Refuse(Refusal::Newer, "version " + std::to_string(frame[0]) + ", this game reads " +
                                          std::to_string(kVersion));
    }
    if (frame[0] < kOldestVersion) return Refuse(Refusal::Damaged, "version " + std::to_string(frame[0]));
    // Begins behind the version and ends before the checksum; what remains after the length is the
    // zlib stream.
    Reader in{frame.data() + 1, frame.data() + body};
    const std::uint64_t rawSize = in.Varint();
    if (!in.ok || rawSize == 0 || rawSize > kMaxPayloadBytes) return Refuse(Refusal::Damaged, "bad size");
    Bytes raw(rawSize);
    uLongf unpacked = static_cast<uLongf>(rawSize);
    // A stream longer than announced fails for lack of room; a shorter one shows in the
    // comparison.
    if (uncompress(raw.data(), &unpacked, in.p, static_cast<uLong>(in.end - in.p)) != Z_OK || unpacked != rawSize) {
        return Refuse(Refusal::Damaged, "the compressed progress does not unpack");
    }
    Decoded decoded;
    if (!Deserialise(raw, decoded.entries, detail)) return Refuse(Refusal::Damaged, detail);
    // One device key refuses the whole code. The undo slot is such a key, so a code cannot bring
    // its own.
    for (const auto& [key, value] : decoded.entries) {
        if (!IsPlayersKey(key)) return Refuse(Refusal::Damaged, "a key of the device: " + key);
    }
    return decoded;
}

// A missing or negative "coin" shows as 0, and an "unlock" below 1 as level 1.
Summary Summarise(const std::vector<Entry>& entries) {
    Summary s;
    s.level = std::max(1, Value(entries, "unlock", 1));
    s.coins = std::max(0, Value(entries, "coin", 0));
    s.keys = entries.size();
    return s;
}

Summary Summarise(const engine::IPreferenceStore& store) { return Summarise(PlayerEntries(store)); }

// None gives an empty view. Damaged leaves the switch and shares the last return with a value
// outside the enum.
std::string_view RefusalText(Refusal refusal) {
    switch (refusal) {
        case Refusal::None: return {};
        case Refusal::Empty: return Strings::Key("transfer.refused.empty");
        case Refusal::Newer: return Strings::Key("transfer.refused.newer");
        case Refusal::TooLong: return Strings::Key("transfer.refused.too_long");
        case Refusal::Damaged: break;
    }
    return Strings::Key("transfer.refused.damaged");
}

namespace {

// Picks the setter by the held type, as PlayerEntries picks the getter; a new type needs a branch
// in both.
void Put(engine::IPreferenceStore& store, const std::string& key, const engine::PrefValue& value) {
    if (const int* i = std::get_if<int>(&value)) {
        store.SetInt(key, *i);
    } else if (const std::int64_t* wide = std::get_if<std::int64_t>(&value)) {
        store.SetInt64(key, *wide);
    } else if (const float* f = std::get_if<float>(&value)) {
        store.SetFloat(key, *f);
    } else {
        store.SetString(key, std::get<std::string>(value));
    }
}

void PutAside(engine::IPreferenceStore& store, const std::string& code) {
    if (code.empty()) {
        store.DeleteKey(kUndoKey);
    } else {
        store.SetString(kUndoKey, code);
    }
}

// The player's keys become entries; the ones replaced are kept under kUndoKey
// (or the slot is emptied), all in one commit.
bool Replace(engine::IPreferenceStore& store, const std::vector<Entry>& entries, const std::string& keepAside) {
    // PlayerEntries returns a list of its own, so deleting while walking it is fine. The undo slot
    // is a device key and survives this loop; PutAside decides about it.
    for (const Entry& old : PlayerEntries(store)) store.DeleteKey(old.first);
    for (const auto& [key, value] : entries) {
        if (IsPlayersKey(key)) Put(store, key, value);
    }
    PutAside(store, keepAside);
    return store.Save();
}

}  // namespace

bool Import(engine::IPreferenceStore& store, const std::vector<Entry>& entries) {
    // Progress and undo slot are both read before Replace overwrites them; the failure branch
    // needs them.
    const std::vector<Entry> current = PlayerEntries(store);
    const std::string keptBefore = store.GetString(kUndoKey);
    const std::string before = Encode(current);
    // Without a code to go back to, nothing is replaced.
    if (before.empty()) return false;
    if (!Replace(store, entries, before)) {
        // Memory goes back to what the disk still holds, so a later save cannot finish the import halfway.
        for (const Entry& e : entries) store.DeleteKey(e.first);
        for (const auto& [key, value] : current) Put(store, key, value);
        PutAside(store, keptBefore);
        engine::Log::Error("transfer code: the taken-over progress could not be written; the progress stays as it was");
        return false;
    }
    engine::Log::Info("transfer code: " + std::to_string(entries.size()) + " keys taken over, the old progress kept aside");
    return true;
}

// Tells only that something is kept; whether it can be read shows in UndoImport.
bool CanUndo(const engine::IPreferenceStore& store) { return !store.GetString(kUndoKey).empty(); }

// An empty slot decodes to a refusal, so without an import before it nothing changes. The empty
// last argument clears the slot, which leaves nothing for a second undo.
bool UndoImport(engine::IPreferenceStore& store) {
    const Decoded kept = Decode(store.GetString(kUndoKey));
    if (!kept.ok()) {
        engine::Log::Error("transfer code: the kept-aside progress is unreadable (" + kept.detail + "); nothing undone");
        return false;
    }
    return Replace(store, kept.entries, {});
}

}  // namespace TransferCode
