#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The type a value was stored with; kept next to the value so a reader asking
// for another type gets its default instead of a reinterpretation. The codes
// are written to disk: never renumber them.
enum class PrefType { Int = 0, Float = 1, String = 2, Int64 = 3 };

// What the player may need to hear about their saved data this run.
struct PreferenceStoreCondition {
    enum class Saving {
        // Saves reach the disk (or, for a store in memory, there is nothing to tell).
        Fine,
        // The last write failed for a reason that passes (a full disk, no file
        // handles left, an I/O error, a lock held elsewhere): the changes stay
        // pending and every later Save() tries again.
        RetryLater,
        // The data folder or the file cannot be written: what could be read is
        // in memory, and nothing of this run will be saved.
        ReadOnly,
        // The saved file exists but could not be read now: this run starts from
        // defaults and never writes over the file, which the next start reads.
        NotKept,
    };
    Saving saving = Saving::Fine;

    // Filled when saved data was found damaged at open: the damaged file was
    // moved aside, as it was, and what could be read went into the new store.
    struct Repair {
        std::filesystem::path movedAside;
        std::string reason;
        std::size_t salvagedKeys = 0;        // rows read from the damaged file
        std::size_t fromLastGoodCopy = 0;    // further rows taken from the last good copy
    };
    std::optional<Repair> repair;
};

// Key-value store for everything that must survive a restart. Values live in
// memory; Save() is the write-to-disk request and commits the keys changed
// since the previous successful Save() as one atomic step.
class IPreferenceStore {
public:
    virtual ~IPreferenceStore() = default;

    virtual bool HasKey(std::string_view key) const = 0;
    virtual std::optional<PrefType> TypeOf(std::string_view key) const = 0;

    // A missing key, or one stored with another type, yields the default;
    // the type mismatch is logged. The two integer types read each other
    // where the value fits.
    virtual int GetInt(std::string_view key, int defaultValue = 0) const = 0;
    virtual std::int64_t GetInt64(std::string_view key, std::int64_t defaultValue = 0) const = 0;
    virtual float GetFloat(std::string_view key, float defaultValue = 0.0f) const = 0;
    virtual std::string GetString(std::string_view key, std::string_view defaultValue = {}) const = 0;

    virtual void SetInt(std::string_view key, int value) = 0;
    virtual void SetInt64(std::string_view key, std::int64_t value) = 0;
    virtual void SetFloat(std::string_view key, float value) = 0;
    virtual void SetString(std::string_view key, std::string_view value) = 0;

    virtual void DeleteKey(std::string_view key) = 0;
    virtual void DeleteAll() = 0;

    virtual std::size_t KeyCount() const = 0;
    // Every key held, in byte order.
    virtual std::vector<std::string> Keys() const = 0;
    // Keys changed or deleted since the last successful Save().
    virtual std::size_t PendingChangeCount() const = 0;

    // Returns false (and keeps the pending changes) when the write failed.
    virtual bool Save() = 0;

    virtual PreferenceStoreCondition Condition() const = 0;
};

// The store the game is using: installed by the composition root (or a test
// fixture) before any component reads saved data.
class PlayerPrefs {
public:
    static void Install(std::unique_ptr<IPreferenceStore> store);
    static std::unique_ptr<IPreferenceStore> Uninstall();
    static bool IsInstalled();
    // Logs and falls back to a throw-away in-memory store when nothing is installed,
    // so a wiring mistake is loud but never a crash.
    static IPreferenceStore& Store();

    static bool HasKey(std::string_view key) { return Store().HasKey(key); }
    static int GetInt(std::string_view key, int d = 0) { return Store().GetInt(key, d); }
    static std::int64_t GetInt64(std::string_view key, std::int64_t d = 0) { return Store().GetInt64(key, d); }
    static float GetFloat(std::string_view key, float d = 0.0f) { return Store().GetFloat(key, d); }
    static std::string GetString(std::string_view key, std::string_view d = {}) { return Store().GetString(key, d); }
    static void SetInt(std::string_view key, int v) { Store().SetInt(key, v); }
    static void SetInt64(std::string_view key, std::int64_t v) { Store().SetInt64(key, v); }
    static void SetFloat(std::string_view key, float v) { Store().SetFloat(key, v); }
    static void SetString(std::string_view key, std::string_view v) { Store().SetString(key, v); }
    static void DeleteKey(std::string_view key) { Store().DeleteKey(key); }
    static bool Save() { return Store().Save(); }
    static PreferenceStoreCondition Condition() { return Store().Condition(); }
};

}  // namespace engine
