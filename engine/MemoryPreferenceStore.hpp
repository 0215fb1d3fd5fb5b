#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "engine/PreferenceStore.hpp"

namespace engine {

// In the order of PrefType: the index of the alternative is the type code.
using PrefValue = std::variant<int, float, std::string, std::int64_t>;

PrefType TypeOfValue(const PrefValue& value);

// One key changed since the last commit: the new value, or none when deleted.
struct PrefChange {
    std::string key;
    std::optional<PrefValue> value;
};

// Holds every value in memory and tracks which keys changed since the last
// successful Save(). On its own it is the store tests use; a durable store
// derives from it and only has to commit the changes.
class MemoryPreferenceStore : public IPreferenceStore {
public:
    MemoryPreferenceStore() = default;

    bool HasKey(std::string_view key) const override;
    std::optional<PrefType> TypeOf(std::string_view key) const override;
    int GetInt(std::string_view key, int defaultValue = 0) const override;
    std::int64_t GetInt64(std::string_view key, std::int64_t defaultValue = 0) const override;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const override;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const override;
    void SetInt(std::string_view key, int value) override;
    void SetInt64(std::string_view key, std::int64_t value) override;
    void SetFloat(std::string_view key, float value) override;
    void SetString(std::string_view key, std::string_view value) override;
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;
    std::size_t KeyCount() const override { return mValues.size(); }
    std::vector<std::string> Keys() const override;
    std::size_t PendingChangeCount() const override { return mDirty.size(); }
    bool Save() final;
    PreferenceStoreCondition Condition() const override { return mCondition; }
    // What a store in memory has to tell: nothing, unless its owner says so
    // (the composition root's last resort, tests of what the player is told).
    void SetCondition(PreferenceStoreCondition condition) { mCondition = std::move(condition); }

    // Number of successful Save() calls that had something to write.
    int CommitCount() const { return mCommitCount; }

protected:
    // Writes the changes durably, all or nothing. The in-memory base has nowhere to write.
    virtual bool Commit(const std::vector<PrefChange>& changes);
    // Fills the values without marking them changed (used when loading from disk).
    void LoadValue(std::string key, PrefValue value);
    // Every value held now, as a change: what a store rebuilt from memory writes.
    std::vector<PrefChange> AllValues() const;
    // Forgets the pending changes once they were written some other way.
    void ClearPending() { mDirty.clear(); }
    PreferenceStoreCondition mCondition;

private:
    using Map = std::map<std::string, PrefValue, std::less<>>;
    const PrefValue* Find(std::string_view key, PrefType wanted) const;
    void Set(std::string_view key, PrefValue value);

    Map mValues;
    std::set<std::string, std::less<>> mDirty;
    int mCommitCount = 0;
};

}  // namespace engine
