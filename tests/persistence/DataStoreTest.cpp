/*
 * Drives the typed save and load layer over the preference store, then the component that runs
 * whole load and save passes. The value tests write through DataStore and inspect prefs()
 * directly, or the reverse, so both the stored form and the returned value are checked. On load
 * the type of the default selects how a key is read, and the default itself is the fallback. The
 * pass tests register recording clients and step the game clock, comparing the order of calls left
 * in a shared trace.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <list>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "persistence/DataStore.hpp"
#include "tests/support/WorldFixture.hpp"

using engine::LogLevel;
using engine::PrefType;

namespace {

// The values have gaps, so storing an enumerator's position instead of its value would show: Plum
// must be kept as 7, not 2.
enum class Fruit { Apple = 0, Pear = 3, Plum = 7 };
// Exists for the compile-time checks below, as a type the store has to refuse.
struct Unsupported {
    int x = 0;
};

class DataStoreTest : public testsupport::WorldTest {};

TEST_F(DataStoreTest, ValuesAreEncodedByTheirType) {
    DataStore::Save("i", 42);
    DataStore::Save("f", 2.5f);
    DataStore::Save("yes", true);
    DataStore::Save("no", false);
    DataStore::Save("e", Fruit::Plum);
    DataStore::Save("s", std::string("سلام"));
    DataStore::Save("c", "literal");

    struct Row {
        const char* key;
        PrefType type;
    };
    // Asks the store for the kind kept under each key: bool and enum both end up as Int, and a
    // string literal is kept like a std::string.
    for (Row row : {Row{"i", PrefType::Int}, Row{"f", PrefType::Float}, Row{"yes", PrefType::Int},
                    Row{"no", PrefType::Int}, Row{"e", PrefType::Int}, Row{"s", PrefType::String},
                    Row{"c", PrefType::String}}) {
        EXPECT_EQ(prefs().TypeOf(row.key), row.type) << row.key;
    }
    EXPECT_EQ(prefs().GetInt("yes"), 1);
    EXPECT_EQ(prefs().GetInt("no"), 0);
    EXPECT_EQ(prefs().GetInt("e"), 7);

    EXPECT_EQ(DataStore::Load("i", 0), 42);
    EXPECT_FLOAT_EQ(DataStore::Load("f", 0.0f), 2.5f);
    // Each bool default is the opposite of the stored value, so a load that fell back to its
    // default would fail here.
    EXPECT_TRUE(DataStore::Load("yes", false));
    EXPECT_FALSE(DataStore::Load("no", true));
    int fruit = DataStore::Load("e", Fruit::Apple);  // an int, not the enum: callers convert
    EXPECT_EQ(static_cast<Fruit>(fruit), Fruit::Plum);
    EXPECT_EQ(DataStore::Load("s", std::string()), "سلام");
    EXPECT_EQ(DataStore::Load("c", ""), "literal");
}

TEST_F(DataStoreTest, BoolsAndDefaults) {
    prefs().SetInt("two", 2);
    EXPECT_FALSE(DataStore::Load("two", true)) << "only a stored 1 is true";
    EXPECT_TRUE(DataStore::Load("absent", true));
    EXPECT_FALSE(DataStore::Load("absent", false));
    // With an enum default even the fallback comes back as an int, so Pear reads as 3.
    EXPECT_EQ(DataStore::Load("absent", Fruit::Pear), 3);
    EXPECT_EQ(DataStore::Load("absent", std::string("d")), "d");
    EXPECT_FALSE(prefs().HasKey("absent")) << "loading never writes";
}

// Times are whole epoch seconds; dropped on the way to the store they would
// lose every saved time of the daily features.
TEST_F(DataStoreTest, SixtyFourBitIntegersKeepEveryBit) {
    // Includes 2^40, which is past 32 bits, and both ends of the 64-bit range. The position in the
    // list becomes part of the key, so 2^40 is stored under time2, which is used again below.
    const std::int64_t times[] = {0, 1'774'094'400, std::int64_t{1} << 40, -1, INT64_MAX, INT64_MIN};
    int i = 0;
    for (std::int64_t t : times) DataStore::Save("time" + std::to_string(i++), t);
    // std::int64_t is an alias of just one of long and long long, so both are tried by name.
    DataStore::Save("long", 7L);
    DataStore::Save("longlong", 8LL);
    i = 0;
    for (std::int64_t t : times) {
        const std::string key = "time" + std::to_string(i++);
        EXPECT_EQ(prefs().TypeOf(key), PrefType::Int64) << key;
        // The default -5 is not among the saved times, so falling back to it cannot pass for a
        // successful load.
        EXPECT_EQ(DataStore::Load(key, std::int64_t{-5}), t) << key;
    }
    EXPECT_EQ(DataStore::Load("long", 0L), 7L);
    EXPECT_EQ(DataStore::Load("longlong", 0LL), 8LL);
    EXPECT_EQ(DataStore::Load("absent", std::int64_t{1'700'000'000}), 1'700'000'000);
    // A time an older build kept as an int still reads; a 64-bit value too large for an int does not pass as one.
    prefs().SetInt("oldTime", 1'600'000'000);
    EXPECT_EQ(DataStore::Load("oldTime", std::int64_t{0}), 1'600'000'000);
    // time2 holds 2^40, which does not fit an int. The load returns its default 3 instead of a
    // truncated number and logs a warning that names the key.
    EXPECT_EQ(DataStore::Load("time2", 3), 3);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "\"time2\""));
    // A list of 64-bit values goes through the same path element by element, and must not narrow
    // them either.
    DataStore::Save("times", std::vector<std::int64_t>{INT64_MAX, 5});
    EXPECT_EQ(DataStore::Load("times", std::vector<std::int64_t>{0, 0}), (std::vector<std::int64_t>{INT64_MAX, 5}));
}

// The compiler refuses what the store cannot hold (a CTest compiles a Save of
// a double and expects the refusal); what it can hold passes the same gate.
static_assert(StorableValue<int> && StorableValue<std::int64_t> && StorableValue<long long> &&
              StorableValue<float> && StorableValue<bool> && StorableValue<Fruit> && StorableValue<std::string> &&
              StorableValue<const char*> && StorableValue<std::optional<int>> && StorableValue<DataValue> &&
              StorableValue<std::vector<bool>> && StorableValue<std::array<Fruit, 2>>);
// These types are refused instead of being converted to a neighbour such as float or int. A vector
// or an optional is refused along with the type it holds.
static_assert(!StorableValue<double> && !StorableValue<unsigned> && !StorableValue<short> &&
              !StorableValue<std::uint64_t> && !StorableValue<Unsupported> && !StorableValue<std::vector<double>> &&
              !StorableValue<std::optional<Unsupported>>);
// The check looks at the enum's underlying type: 64 bits are too wide for the int that an enum is
// kept as.
enum class Wide : std::int64_t { Big = std::int64_t{1} << 40 };
static_assert(!StorableValue<Wide>, "an enum kept as an int must fit one");

TEST_F(DataStoreTest, AbsentDefaultsAreNotWritten) {
    prefs().SetInt("StarOfLevel3", 2);
    // The arguments are key, value and default. A value equal to the default removes a stored
    // entry, here the 2, and creates none when the key is absent; the 1 below differs from 0 and
    // is written.
    DataStore::SaveUnlessDefault("StarOfLevel3", 0, 0);
    DataStore::SaveUnlessDefault("StarOfLevel4", 0, 0);
    DataStore::SaveUnlessDefault("StarOfLevel5", 1, 0);
    EXPECT_FALSE(prefs().HasKey("StarOfLevel3")) << "a stored default is removed: absent reads the same";
    EXPECT_FALSE(prefs().HasKey("StarOfLevel4"));
    EXPECT_EQ(prefs().GetInt("StarOfLevel5"), 1);
    EXPECT_EQ(DataStore::Load("StarOfLevel3", 0), 0);
}

TEST_F(DataStoreTest, MissingValuesAreLoggedExactlyAndNotWritten) {
    prefs().SetString("name", "before");
    // An empty optional and a null char pointer both count as a missing value: the save logs an
    // error and leaves the store as it was, so "before" survives and "other" is not created.
    DataStore::Save("name", std::optional<std::string>());
    const char* none = nullptr;
    DataStore::Save("other", none);
    EXPECT_EQ(prefs().GetString("name"), "before");
    EXPECT_FALSE(prefs().HasKey("other"));
    // Stops the test on a wrong count, because the next lines index the log and would read past
    // its end.
    ASSERT_EQ(log.Count(LogLevel::Error), 2u);
    EXPECT_EQ(log.lines()[0].text, "(name Type Is Not Acceptable Error IS:the value is missing)");
    EXPECT_EQ(log.lines()[1].text, "(other Type Is Not Acceptable Error IS:the value is missing)");

    // An empty optional as the default gives an empty result, although something is stored under
    // "name".
    auto loaded = DataStore::Load("name", std::optional<int>());
    EXPECT_FALSE(loaded.has_value());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "(name Type Is Not Acceptable Error IS:"));
}

TEST_F(DataStoreTest, AStringUnderAnIntKeyReadsAsTheDefault) {
    // A value of the wrong kind is not parsed or converted: the load returns the default and warns
    // with the key.
    prefs().SetString("coin", "lots");
    EXPECT_EQ(DataStore::Load("coin", 7), 7);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "\"coin\""));
}

TEST_F(DataStoreTest, ListsUseNumberedKeys) {
    // Element i is kept under the name followed by i. Three elements make exactly three keys, so
    // no length is stored.
    DataStore::Save("Chest", std::vector<bool>{true, false, true});
    EXPECT_EQ(prefs().KeyCount(), 3u);
    for (const char* key : {"Chest0", "Chest1", "Chest2"}) EXPECT_TRUE(prefs().HasKey(key)) << key;
    // Four defaults ask for four elements. The first three come from the store, and Chest3, which
    // was never saved, takes its default true.
    EXPECT_EQ(DataStore::Load("Chest", std::vector<bool>{false, true, false, true}),
              (std::vector<bool>{true, false, true, true}))
        << "the defaults give the length; a missing element takes its default";

    DataStore::Save("Star", std::list<int>{3, 1});
    DataStore::Save("Kind", std::array<Fruit, 2>{Fruit::Pear, Fruit::Plum});
    EXPECT_EQ(DataStore::Load("Star", std::list<int>{0, 0}), (std::list<int>{3, 1}));
    // An array can be read back as a vector, since only the numbered keys link them. Enum elements
    // return as ints, like single enum values.
    EXPECT_EQ(DataStore::Load("Kind", std::vector<Fruit>{Fruit::Apple, Fruit::Apple}), (std::vector<int>{3, 7}));
}

TEST_F(DataStoreTest, MapsSaveAndLoadEveryPair) {
    // Each map key is used as the store key unchanged, and the value's current alternative decides
    // how it is stored.
    std::map<std::string, DataValue> mixed{
        {"a", 1}, {"b", 1.5f}, {"c", true}, {"d", std::string("text")}};
    DataStore::Save(mixed);
    EXPECT_EQ(prefs().TypeOf("c"), PrefType::Int);
    // The alternative held by each default tells the loader what to read: "c" is stored as an int,
    // yet returns as a bool because its default is one. "z" was never saved and keeps 9.
    std::map<std::string, DataValue> defaults{
        {"a", 0}, {"b", 0.0f}, {"c", false}, {"d", std::string()}, {"z", 9}};
    auto loaded = DataStore::Load(defaults);
    EXPECT_EQ(loaded.at("a"), DataValue(1));
    EXPECT_EQ(loaded.at("b"), DataValue(1.5f));
    EXPECT_EQ(loaded.at("c"), DataValue(true));
    EXPECT_EQ(loaded.at("d"), DataValue(std::string("text")));
    EXPECT_EQ(loaded.at("z"), DataValue(9));

    DataStore::Save(std::map<std::string, bool>{{"x", true}, {"y", false}});
    auto bools = DataStore::Load(std::map<std::string, bool>{{"x", false}, {"y", true}});
    EXPECT_TRUE(bools.at("x"));
    EXPECT_FALSE(bools.at("y"));
}

// A client that writes down what the store asked of it.
class RecordingClient : public engine::Behaviour, public IDataClient {
public:
    // Must be set before the first Load or Save, which use it unchecked. MakeStore sets it while
    // the component is being added.
    std::vector<std::string>* trace = nullptr;
    bool Load() override {
        trace->push_back("load " + gameObject().name());
        return true;
    }
    void Save() override {
        trace->push_back("save " + gameObject().name());
        // The counter goes up with each call, so every save writes a value different from the last
        // one.
        engine::PlayerPrefs::SetInt("saved by " + gameObject().name(), ++saves);
    }
    int saves = 0;
};

class DataStorePassTest : public testsupport::WorldTest {
protected:
    // Creates "second" before "first" but registers them the other way round, so the trace shows
    // whether a pass follows Nodes or the order of creation. The optional object without a client
    // goes between the two, where a pass has to skip it and carry on.
    DataStore& MakeStore(float saveAfter, bool withEmptyNode = false) {
        auto& storeObject = world().CreateObject("store");
        std::vector<engine::GameObject*> objects;
        for (const char* name : {"second", "first"}) {
            auto& o = world().CreateObject(name);
            o.AddComponentWith<RecordingClient>([&](RecordingClient& c) { c.trace = &trace; });
            objects.push_back(&o);
        }
        auto& plain = world().CreateObject("no client here");
        return storeObject.AddComponentWith<DataStore>([&](DataStore& s) {
            s.SaveAfterTime = saveAfter;
            s.Nodes = {DataClientInfo(objects[1]), DataClientInfo(objects[0])};
            if (withEmptyNode) s.Nodes.insert(s.Nodes.begin() + 1, DataClientInfo(&plain));
            // Records the loaded flag at the moment the event is raised, which tells whether
            // listeners run before or after it is set.
            s.LoadFinishedAction.AddListener([this, &s] {
                trace.push_back(std::string("finished, loaded flag ") + (s.IsLoaded() ? "set" : "clear"));
            });
        });
    }
    std::vector<std::string> trace;
};

TEST_F(DataStorePassTest, LoadPassRunsAtTheFirstFrameInRegistryOrder) {
    DataStore& store = MakeStore(5.0f, true);
    EXPECT_EQ(store.Clients().size(), 3u);
    EXPECT_EQ(store.Clients()[1], nullptr) << "an object without a client is an empty slot";
    EXPECT_TRUE(trace.empty());
    Step();
    // Both clients load first, then the event is raised with the flag still clear; only after it
    // does IsLoaded() become true. A listener therefore cannot rely on the flag.
    EXPECT_EQ(trace, (std::vector<std::string>{"load first", "load second", "finished, loaded flag clear"}));
    EXPECT_TRUE(store.IsLoaded());
    EXPECT_EQ(store.Nodes[0].Name(), "first");
}

TEST_F(DataStorePassTest, PeriodicSaveAfterTheIntervalDropsTheOvershoot) {
    DataStore& store = MakeStore(5.0f);
    Step(0.0);  // the load pass; the first frame's time counts from here
    trace.clear();
    // Taken after the load pass and compared as a difference, so commits made by then do not
    // matter.
    const int committedBefore = prefs().CommitCount();
    // Twenty frames of 0.25 s, a step that binary floating point holds exactly, so the sum is 5
    // with no rounding error.
    StepSeconds(5.0, 0.25);  // exactly 5 s: not yet, it must exceed the interval
    EXPECT_TRUE(trace.empty());
    Step(0.25);  // 5.25 s
    EXPECT_EQ(trace, (std::vector<std::string>{"save first", "save second"}));
    EXPECT_EQ(prefs().CommitCount(), committedBefore + 1) << "the pass ends with a write to disk";
    trace.clear();
    // Had the extra 0.25 s been carried over, these twenty frames would reach 5.25 s and save one
    // frame too early.
    StepSeconds(5.0, 0.25);
    EXPECT_TRUE(trace.empty()) << "the count restarts from 0, the 0.25 s overshoot dropped";
    Step(0.25);
    EXPECT_EQ(trace.size(), 2u);
    (void)store;
}

TEST_F(DataStorePassTest, GameTimeDrivesThePeriodicSave) {
    MakeStore(1.0f);
    Step();
    trace.clear();
    // With a time scale of 0, ten seconds of frames add nothing to the count, although the
    // interval is a single second.
    world().time().setTimeScale(0.0f);
    StepSeconds(10.0, 0.1);
    EXPECT_TRUE(trace.empty()) << "paused game time does not count";
}

TEST_F(DataStorePassTest, NothingIsSavedBeforeTheLoadPass) {
    DataStore& store = MakeStore(0.5f);
    // Switched off before the first frame. The 30 s that follow are sixty times the interval, yet
    // no pass may run: a save now would write clients that have not loaded their stored values.
    store.gameObject().SetActive(false);  // never starts, so never loads
    StepSeconds(30.0, 0.25);
    EXPECT_TRUE(trace.empty());
    EXPECT_EQ(prefs().CommitCount(), 0);
    EXPECT_FALSE(store.IsLoaded());
}

}  // namespace
