#pragma once
#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "engine/Object.hpp"
#include "persistence/IDataClient.hpp"

// A value of any kind the store can hold, for maps of mixed values.
using DataValue = std::variant<int, float, bool, std::string>;

// A parameterless list of handlers bound by the scene configuration.
class OnAction {
public:
    void AddListener(std::function<void()> listener) { mListeners.push_back(std::move(listener)); }
    void RemoveAllListeners() { mListeners.clear(); }
    void Invoke() const {
        auto listeners = mListeners;
        for (auto& l : listeners) l();
    }
    std::size_t ListenerCount() const { return mListeners.size(); }

private:
    std::vector<std::function<void()>> mListeners;
};

// One entry of the client registry: a scene object whose first component that
// is a data client does the loading and saving.
class DataClientInfo {
public:
    DataClientInfo() = default;
    explicit DataClientInfo(engine::GameObject* object) : Object(object) {}

    engine::GameObject* Object = nullptr;

    IDataClient* Client() const;
    std::string Name() const { return Object ? Object->name() : std::string(); }

private:
    mutable IDataClient* mClient = nullptr;
};

namespace datastore_detail {
template <typename T>
inline constexpr bool kIsString = std::is_same_v<T, std::string> || std::is_same_v<T, std::string_view> ||
                                  std::is_same_v<T, const char*> || std::is_same_v<T, char*>;
// Times are whole epoch seconds in 64 bits; both 64-bit signed types of the platform hold them.
template <typename T>
inline constexpr bool kIsInt64 = std::is_integral_v<T> && std::is_signed_v<T> && sizeof(T) == 8 &&
                                 !std::is_same_v<T, bool>;
template <typename T>
struct IsOptional : std::false_type {};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <typename T>
struct IsVariant : std::false_type {};
template <>
struct IsVariant<DataValue> : std::true_type {};
template <typename T>
struct IsList : std::false_type {};
template <typename T, typename A>
struct IsList<std::vector<T, A>> : std::true_type {};
template <typename T, typename A>
struct IsList<std::list<T, A>> : std::true_type {};
template <typename T, std::size_t N>
struct IsList<std::array<T, N>> : std::true_type {};

// One value the store can hold as it is. An enum is kept as an int, so its
// values must fit one.
template <typename T>
inline constexpr bool kIsScalar = std::is_same_v<T, int> || std::is_same_v<T, float> || std::is_same_v<T, bool> ||
                                  kIsInt64<T> || kIsString<T> ||
                                  (std::is_enum_v<T> && sizeof(std::underlying_type_t<std::conditional_t<
                                                                   std::is_enum_v<T>, T, std::byte>>) <= sizeof(int));

template <typename T>
struct Storable : std::bool_constant<kIsScalar<T> || IsVariant<T>::value> {};
template <typename T>
struct Storable<std::optional<T>> : Storable<std::remove_cv_t<T>> {};
template <typename T, typename A>
struct Storable<std::vector<T, A>> : Storable<T> {};
template <typename T, typename A>
struct Storable<std::list<T, A>> : Storable<T> {};
template <typename T, std::size_t N>
struct Storable<std::array<T, N>> : Storable<T> {};
template <std::size_t N>
struct Storable<char[N]> : std::true_type {};
template <std::size_t N>
struct Storable<const char[N]> : std::true_type {};

// What Load gives back for a default of type T: an int for enums (callers convert).
template <typename T>
using Loaded = std::conditional_t<std::is_enum_v<T>, int,
               std::conditional_t<kIsString<T>, std::string, T>>;
}  // namespace datastore_detail

// A value DataStore can save and load: int, 64-bit int, float, bool, an enum
// that fits an int, a string, or an optional, list, array or DataValue of
// those. Anything else is refused where it is written, not dropped at run time.
template <typename T>
concept StorableValue = datastore_detail::Storable<std::remove_cvref_t<T>>::value;

// The game's one gateway to saved data, and the registry of data clients.
// Typed Save/Load work before and after the load pass; Save only places the
// value in the preference store, and the save pass asks for the write to disk.
class DataStore : public engine::Behaviour, public engine::Singleton<DataStore> {
public:
    // Scene settings.
    std::vector<DataClientInfo> Nodes;
    OnAction LoadFinishedAction;
    float SaveAfterTime = 20.0f;

    // A fresh array of every entry's client, in Nodes order (empty slots for missing ones).
    std::vector<IDataClient*> Clients() const;
    void LoadDatas();
    void SaveDatas();
    bool IsLoaded() const { return mIsloaded; }

    // ---- single values ------------------------------------------------------
    template <typename T>
    static void Save(const std::string& name, const T& value) {
        static_assert(StorableValue<T>, "DataStore cannot store a value of this type");
        using V = std::decay_t<T>;
        if constexpr (std::is_array_v<std::remove_cvref_t<T>>) {
            Save(name, std::string_view(value));  // a string literal
        } else if constexpr (datastore_detail::IsOptional<V>::value) {
            if (!value) {
                LogNotAcceptable(name, "the value is missing");
                return;
            }
            Save(name, *value);
        } else if constexpr (datastore_detail::IsVariant<V>::value) {
            std::visit([&](const auto& v) { Save(name, v); }, value);
        } else if constexpr (std::is_same_v<V, int>) {
            WriteInt(name, value);
        } else if constexpr (datastore_detail::kIsInt64<V>) {
            WriteInt64(name, value);
        } else if constexpr (std::is_same_v<V, float>) {
            WriteFloat(name, value);
        } else if constexpr (std::is_same_v<V, bool>) {
            WriteInt(name, value ? 1 : 0);
        } else if constexpr (std::is_enum_v<V>) {
            WriteInt(name, static_cast<int>(value));
        } else if constexpr (std::is_same_v<V, const char*> || std::is_same_v<V, char*>) {
            if (!value) {
                LogNotAcceptable(name, "the value is missing");
                return;
            }
            WriteString(name, value);
        } else if constexpr (datastore_detail::kIsString<V>) {
            WriteString(name, value);
        } else if constexpr (datastore_detail::IsList<V>::value) {
            int i = 0;
            for (const auto& element : value) Save(name + std::to_string(i++), element);
        }
    }

    template <typename T>
    static auto Load(const std::string& name, const T& defaultValue) {
        static_assert(StorableValue<T>, "DataStore cannot load a value of this type");
        using V = std::decay_t<T>;
        if constexpr (std::is_array_v<std::remove_cvref_t<T>>) {
            return ReadString(name, std::string_view(defaultValue));  // a string literal
        } else if constexpr (datastore_detail::IsOptional<V>::value) {
            using R = std::optional<datastore_detail::Loaded<typename V::value_type>>;
            if (!defaultValue) {
                LogNotAcceptable(name, "the default value is missing");
                return R{};
            }
            return R{Load(name, *defaultValue)};
        } else if constexpr (datastore_detail::IsVariant<V>::value) {
            return std::visit([&](const auto& d) { return DataValue{Load(name, d)}; }, defaultValue);
        } else if constexpr (std::is_same_v<V, int>) {
            return ReadInt(name, defaultValue);
        } else if constexpr (datastore_detail::kIsInt64<V>) {
            return static_cast<V>(ReadInt64(name, defaultValue));
        } else if constexpr (std::is_same_v<V, float>) {
            return ReadFloat(name, defaultValue);
        } else if constexpr (std::is_same_v<V, bool>) {
            return ReadInt(name, defaultValue ? 1 : 0) == 1;
        } else if constexpr (std::is_enum_v<V>) {
            return ReadInt(name, static_cast<int>(defaultValue));
        } else if constexpr (datastore_detail::kIsString<V>) {
            if constexpr (std::is_pointer_v<V>) {
                if (!defaultValue) {
                    LogNotAcceptable(name, "the default value is missing");
                    return std::string();
                }
            }
            return ReadString(name, std::string_view(defaultValue));
        } else if constexpr (datastore_detail::IsList<V>::value) {
            using E = datastore_detail::Loaded<std::remove_cvref_t<decltype(*std::begin(defaultValue))>>;
            std::vector<E> loaded;
            int i = 0;
            for (const auto& d : defaultValue) loaded.push_back(Load(name + std::to_string(i++), d));
            if constexpr (std::is_same_v<V, std::vector<E>>) {
                return loaded;
            } else if constexpr (std::is_same_v<V, std::list<E>>) {
                return std::list<E>(loaded.begin(), loaded.end());
            } else {
                return loaded;
            }
        }
    }

    // Writes the value, or, when it equals the default an absent key gives,
    // removes the key: a stored default costs a row and says nothing.
    template <typename T>
    static void SaveUnlessDefault(const std::string& name, const T& value, const T& defaultValue) {
        static_assert(StorableValue<T>, "DataStore cannot store a value of this type");
        if (value == defaultValue) {
            Forget(name);
        } else {
            Save(name, value);
        }
    }

    // ---- maps: every pair, in the map's order -----------------------------------
    template <typename T, typename C, typename A>
    static void Save(const std::map<std::string, T, C, A>& values) {
        for (const auto& [key, value] : values) Save(key, value);
    }
    template <typename T>
    static void Save(const std::vector<std::pair<std::string, T>>& values) {
        for (const auto& [key, value] : values) Save(key, value);
    }

    template <typename T, typename C, typename A>
    static auto Load(const std::map<std::string, T, C, A>& defaults) {
        std::map<std::string, decltype(Load(std::string(), std::declval<const T&>())), C> loaded;
        for (const auto& [key, value] : defaults) loaded.emplace(key, Load(key, value));
        return loaded;
    }
    template <typename T>
    static auto Load(const std::vector<std::pair<std::string, T>>& defaults) {
        std::vector<std::pair<std::string, decltype(Load(std::string(), std::declval<const T&>()))>> loaded;
        for (const auto& [key, value] : defaults) loaded.emplace_back(key, Load(key, value));
        return loaded;
    }

    // The exact error line for a value the store cannot take.
    static std::string NotAcceptableMessage(const std::string& key, const std::string& error);

protected:
    void Start() override;
    void Update() override;

private:
    static void LogNotAcceptable(const std::string& key, const std::string& error);
    static void Forget(const std::string& name);
    static void WriteInt(const std::string& name, int value);
    static void WriteInt64(const std::string& name, std::int64_t value);
    static void WriteFloat(const std::string& name, float value);
    static void WriteString(const std::string& name, std::string_view value);
    static int ReadInt(const std::string& name, int defaultValue);
    static std::int64_t ReadInt64(const std::string& name, std::int64_t defaultValue);
    static float ReadFloat(const std::string& name, float defaultValue);
    static std::string ReadString(const std::string& name, std::string_view defaultValue);

    // What the player is told about their saved data, once each: damage found
    // and what came back, and that this run cannot be saved (for now, or at all).
    void TellThePlayer();

    bool mIsloaded = false;
    float mTime = 0.0f;
    bool mToldRepair = false;
    bool mToldSaving = false;
};
