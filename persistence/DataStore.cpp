#include "persistence/DataStore.hpp"

#include <algorithm>
#include <climits>

#include <exception>

#include "engine/Log.hpp"
#include "engine/PreferenceStore.hpp"
#include "engine/Time.hpp"

using engine::PlayerPrefs;

IDataClient* DataClientInfo::Client() const {
    if (!mClient && Object) {
        for (auto& component : Object->components()) {
            if (auto* client = dynamic_cast<IDataClient*>(component.get())) {
                mClient = client;
                break;
            }
        }
    }
    return mClient;
}

std::vector<IDataClient*> DataStore::Clients() const {
    std::vector<IDataClient*> clients;
    clients.reserve(Nodes.size());
    for (const DataClientInfo& node : Nodes) clients.push_back(node.Client());
    return clients;
}

void DataStore::Start() { LoadDatas(); }

void DataStore::LoadDatas() {
    for (IDataClient* client : Clients()) {
        if (client) client->Load();
    }
    LoadFinishedAction.Invoke();
    mIsloaded = true;
}

void DataStore::SaveDatas() {
    for (IDataClient* client : Clients()) {
        if (client) client->Save();
    }
    if (!PlayerPrefs::Save()) engine::Log::Error("saved data could not be written to disk; it stays pending");
}

void DataStore::Update() {
    // Before the load pass nothing may be saved: defaults would overwrite what is stored.
    if (!mIsloaded) return;
    mTime += engine::Time::DeltaTime();
    if (mTime > SaveAfterTime) {
        SaveDatas();
        mTime = 0.0f;
    }
}

std::string DataStore::NotAcceptableMessage(const std::string& key, const std::string& error) {
    return "(" + key + " Type Is Not Acceptable Error IS:" + error + ")";
}

void DataStore::LogNotAcceptable(const std::string& key, const std::string& error) {
    engine::Log::Error(NotAcceptableMessage(key, error));
}

namespace {

// The preference store may fail underneath (out of memory, a broken back end);
// a failed value is logged and reads as empty rather than taking the game down.
template <typename Result, typename Action>
Result Guarded(const std::string& key, Result onError, Action&& action) {
    try {
        return action();
    } catch (const std::exception& e) {
        engine::Log::Error(DataStore::NotAcceptableMessage(key, e.what()));
        return onError;
    }
}

}  // namespace

void DataStore::WriteInt(const std::string& name, int value) {
    Guarded(name, false, [&] { return PlayerPrefs::SetInt(name, value), true; });
}

void DataStore::WriteFloat(const std::string& name, float value) {
    Guarded(name, false, [&] { return PlayerPrefs::SetFloat(name, value), true; });
}

void DataStore::WriteString(const std::string& name, std::string_view value) {
    Guarded(name, false, [&] { return PlayerPrefs::SetString(name, value), true; });
}

int DataStore::ReadInt(const std::string& name, int defaultValue) {
    return Guarded(name, 0, [&] { return PlayerPrefs::GetInt(name, defaultValue); });
}

// Until the preference store keeps 64-bit integers, a time that does not fit
// 32 bits is refused with the store's error line rather than cut short.
void DataStore::WriteInt64(const std::string& name, std::int64_t value) {
    if (value < INT32_MIN || value > INT32_MAX) {
        LogNotAcceptable(name, std::to_string(value) + " does not fit the preference store's integers");
        return;
    }
    WriteInt(name, static_cast<int>(value));
}

std::int64_t DataStore::ReadInt64(const std::string& name, std::int64_t defaultValue) {
    const int fallback = static_cast<int>(std::clamp<std::int64_t>(defaultValue, INT32_MIN, INT32_MAX));
    return ReadInt(name, fallback);
}

float DataStore::ReadFloat(const std::string& name, float defaultValue) {
    return Guarded(name, 0.0f, [&] { return PlayerPrefs::GetFloat(name, defaultValue); });
}

std::string DataStore::ReadString(const std::string& name, std::string_view defaultValue) {
    return Guarded(name, std::string(), [&] { return PlayerPrefs::GetString(name, defaultValue); });
}
