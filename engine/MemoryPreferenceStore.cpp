/*
 * Keeps typed preferences in a sorted map and records the keys that changed in mDirty. The getters
 * go through Find, which checks the stored type, and the setters go through Set, which marks a key
 * only when its value really changes. Save turns the marked keys into a list of changes and passes
 * it to Commit, which a derived store overrides to write them. LoadValue fills the map without
 * marking anything.
 */
#include "engine/MemoryPreferenceStore.hpp"

#include <limits>

#include "engine/Log.hpp"

namespace engine {
namespace {

std::string_view TypeName(PrefType type) {
    switch (type) {
        case PrefType::Int: return "int";
        case PrefType::Float: return "float";
        case PrefType::String: return "string";
        case PrefType::Int64: return "64-bit int";
    }
    return "?";
}

}  // namespace

// Relies on the variant's order: a std::string sits at index 2, so it yields the PrefType with
// code 2. Reordering either list alone would mislabel values.
PrefType TypeOfValue(const PrefValue& value) {
    return static_cast<PrefType>(value.index());
}

bool MemoryPreferenceStore::HasKey(std::string_view key) const {
    return mValues.find(key) != mValues.end();
}

std::optional<PrefType> MemoryPreferenceStore::TypeOf(std::string_view key) const {
    auto it = mValues.find(key);
    if (it == mValues.end()) return std::nullopt;
    return TypeOfValue(it->second);
}

namespace {

bool IsInteger(PrefType type) { return type == PrefType::Int || type == PrefType::Int64; }

}  // namespace

// Returns null for a missing key or a type mismatch, and only the mismatch is logged. The two
// integer types stand in for each other, so a caller asking for either must check which
// alternative it got. The pointer refers into mValues and is invalid once the key is erased.
const PrefValue* MemoryPreferenceStore::Find(std::string_view key, PrefType wanted) const {
    auto it = mValues.find(key);
    if (it == mValues.end()) return nullptr;
    PrefType stored = TypeOfValue(it->second);
    if (stored != wanted && !(IsInteger(stored) && IsInteger(wanted))) {
        Log::Warning("preferences: key \"" + std::string(key) + "\" holds a " + std::string(TypeName(stored)) +
                     ", read as " + std::string(TypeName(wanted)) + "; using the default");
        return nullptr;
    }
    return &it->second;
}

int MemoryPreferenceStore::GetInt(std::string_view key, int defaultValue) const {
    const PrefValue* v = Find(key, PrefType::Int);
    if (!v) return defaultValue;
    if (const int* i = std::get_if<int>(v)) return *i;
    const std::int64_t wide = std::get<std::int64_t>(*v);
    // With a 32-bit int, a stored 3000000000 is above 2147483647, so the caller gets the default
    // rather than a truncated number.
    if (wide < std::numeric_limits<int>::min() || wide > std::numeric_limits<int>::max()) {
        Log::Warning("preferences: key \"" + std::string(key) + "\" holds " + std::to_string(wide) +
                     ", too large for an int; using the default");
        return defaultValue;
    }
    return static_cast<int>(wide);
}

std::int64_t MemoryPreferenceStore::GetInt64(std::string_view key, std::int64_t defaultValue) const {
    const PrefValue* v = Find(key, PrefType::Int64);
    if (!v) return defaultValue;
    // A value stored as int always fits, so widening needs no range check.
    if (const int* i = std::get_if<int>(v)) return *i;
    return std::get<std::int64_t>(*v);
}

float MemoryPreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
    const PrefValue* v = Find(key, PrefType::Float);
    // std::get cannot throw here, since Find returns a value for Float only when a float is
    // stored.
    return v ? std::get<float>(*v) : defaultValue;
}

std::string MemoryPreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
    const PrefValue* v = Find(key, PrefType::String);
    return v ? std::get<std::string>(*v) : std::string(defaultValue);
}

void MemoryPreferenceStore::Set(std::string_view key, PrefValue value) {
    auto it = mValues.find(key);
    if (it != mValues.end()) {
        // Variants compare by type as well as value, so replacing int 5 with 64-bit 5 counts as a
        // change. A float NaN never equals itself and is marked every time.
        if (it->second == value) return;  // unchanged values cost nothing at the next Save()
        it->second = std::move(value);
    } else {
        mValues.emplace(std::string(key), std::move(value));
    }
    if (mDirty.find(key) == mDirty.end()) mDirty.emplace(key);
}

void MemoryPreferenceStore::SetInt(std::string_view key, int value) { Set(key, value); }
void MemoryPreferenceStore::SetInt64(std::string_view key, std::int64_t value) { Set(key, value); }
void MemoryPreferenceStore::SetFloat(std::string_view key, float value) { Set(key, value); }
void MemoryPreferenceStore::SetString(std::string_view key, std::string_view value) { Set(key, std::string(value)); }

// Deleting a missing key marks nothing. Otherwise the key stays in mDirty without an entry in
// mValues, which is how Save recognises a deletion. A key added and deleted between two saves
// still produces one, so Commit has to accept deletions of keys it never stored.
void MemoryPreferenceStore::DeleteKey(std::string_view key) {
    auto it = mValues.find(key);
    if (it == mValues.end()) return;
    mValues.erase(it);
    if (mDirty.find(key) == mDirty.end()) mDirty.emplace(key);
}

void MemoryPreferenceStore::DeleteAll() {
    // The keys must be recorded before the map is cleared, or Save would not know what to delete.
    for (auto& [key, value] : mValues) mDirty.insert(key);
    mValues.clear();
}

bool MemoryPreferenceStore::Save() {
    if (mDirty.empty()) return true;
    std::vector<PrefChange> changes;
    changes.reserve(mDirty.size());
    for (const std::string& key : mDirty) {
        auto it = mValues.find(key);
        changes.push_back({key, it == mValues.end() ? std::nullopt : std::optional<PrefValue>(it->second)});
    }
    // On failure mDirty is left as it was, so the next Save offers the same keys again with their
    // values at that time.
    if (!Commit(changes)) return false;
    mDirty.clear();
    ++mCommitCount;
    return true;
}

bool MemoryPreferenceStore::Commit(const std::vector<PrefChange>&) { return true; }

// If a key is loaded twice, the later value wins.
void MemoryPreferenceStore::LoadValue(std::string key, PrefValue value) {
    // Stores read their rows in key order; the end hint makes each insert nearly free then.
    mValues.insert_or_assign(mValues.end(), std::move(key), std::move(value));
}

std::vector<std::string> MemoryPreferenceStore::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(mValues.size());
    for (const auto& [key, value] : mValues) keys.push_back(key);
    return keys;
}

}  // namespace engine

namespace engine {

// Lists the values in key order. Each entry has a value, so deletions still pending do not show up
// here.
std::vector<PrefChange> MemoryPreferenceStore::AllValues() const {
    std::vector<PrefChange> all;
    all.reserve(mValues.size());
    for (const auto& [key, value] : mValues) all.push_back({key, value});
    return all;
}

}  // namespace engine
