#include "persistence/DataStore.hpp"

#include <exception>

#include "engine/Log.hpp"
#include "engine/PreferenceStore.hpp"
#include "engine/Time.hpp"
#include "engine/World.hpp"
#include "persistence/Player.hpp"
#include "persistence/StoredValueRules.hpp"
#include "ui/Strings.hpp"
#include "ui/UIManager.hpp"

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
    TellThePlayer();
}

void DataStore::SaveDatas() {
    for (IDataClient* client : Clients()) {
        if (client) client->Save();
    }
    // A failed write keeps the changes pending; the store logs why, and the
    // player hears it once.
    PlayerPrefs::Save();
    TellThePlayer();
}

void DataStore::TellThePlayer() {
    using Saving = engine::PreferenceStoreCondition::Saving;
    auto* ui = UIManager::Instance();
    if (!ui) return;  // told at the next pass that has a screen to tell it on
    const engine::PreferenceStoreCondition condition = PlayerPrefs::Condition();
    if (condition.repair && !mToldRepair) {
        mToldRepair = true;
        const auto& repair = *condition.repair;
        const std::size_t recovered = repair.salvagedKeys + repair.fromLastGoodCopy;
        // The copy sits beside the store, in the game's own folder: its name
        // finds it (the log has the whole path).
        const std::string where = repair.movedAside.filename().string();
        const Player* player = Player::Instance();
        if (recovered == 0 || !player) {
            ui->CreateDialogBox(DialogType::Dialog, Strings::Format("store.damaged_lost", {where}), nullptr, nullptr);
        } else {
            ui->CreateDialogBox(DialogType::Dialog,
                                Strings::Format("store.damaged", {std::to_string(player->UnlockedLevel()),
                                                                  std::to_string(player->Coin()), where}),
                                nullptr, nullptr);
        }
    }
    if (condition.saving != Saving::Fine && !mToldSaving) {
        mToldSaving = true;
        std::string_view key = Strings::Key("store.cannot_save");
        if (condition.saving == Saving::ReadOnly) key = Strings::Key("store.read_only");
        if (condition.saving == Saving::NotKept) key = Strings::Key("store.not_kept");
        ui->CreateDialogBox(DialogType::Dialog, Strings::Get(key), nullptr, nullptr);
    }
}

void DataStore::Update() {
    // Before the load pass nothing may be saved: defaults would overwrite what is stored.
    if (!mIsloaded) return;
    mTime += engine::Time::DeltaTime();
    if (mTime > SaveAfterTime) {
        SaveDatas();
        mTime = 0.0f;
    }
    // A resting game still saves on time.
    world().WantFrameAtGameTime(engine::Time::GameTime() + (SaveAfterTime - mTime) + 1e-3);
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

void DataStore::Forget(const std::string& name) {
    Guarded(name, false, [&] {
        if (PlayerPrefs::HasKey(name)) PlayerPrefs::DeleteKey(name);
        return true;
    });
}

void DataStore::WriteInt64(const std::string& name, std::int64_t value) {
    Guarded(name, false, [&] { return PlayerPrefs::SetInt64(name, value), true; });
}

void DataStore::WriteFloat(const std::string& name, float value) {
    Guarded(name, false, [&] { return PlayerPrefs::SetFloat(name, value), true; });
}

void DataStore::WriteString(const std::string& name, std::string_view value) {
    Guarded(name, false, [&] { return PlayerPrefs::SetString(name, value), true; });
}

// A stored number outside its key's sane range is brought back into it; an
// absent key gives the caller's default as it is.
int DataStore::ReadInt(const std::string& name, int defaultValue) {
    return Guarded(name, 0, [&] {
        if (!PlayerPrefs::HasKey(name)) return defaultValue;
        return static_cast<int>(StoredValueRules::Clamp(name, PlayerPrefs::GetInt(name, defaultValue)));
    });
}

std::int64_t DataStore::ReadInt64(const std::string& name, std::int64_t defaultValue) {
    return Guarded(name, std::int64_t{0}, [&] {
        if (!PlayerPrefs::HasKey(name)) return defaultValue;
        return StoredValueRules::Clamp(name, PlayerPrefs::GetInt64(name, defaultValue));
    });
}

float DataStore::ReadFloat(const std::string& name, float defaultValue) {
    return Guarded(name, 0.0f, [&] { return PlayerPrefs::GetFloat(name, defaultValue); });
}

std::string DataStore::ReadString(const std::string& name, std::string_view defaultValue) {
    return Guarded(name, std::string(), [&] { return PlayerPrefs::GetString(name, defaultValue); });
}
