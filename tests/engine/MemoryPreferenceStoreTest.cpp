/*
 * Checks the change count between saves and the typed reads of an in-memory key-value store.
 */
#include <gtest/gtest.h>

#include "engine/MemoryPreferenceStore.hpp"
#include "tests/support/WorldFixture.hpp"

using engine::MemoryPreferenceStore;
using engine::PrefType;

TEST(MemoryPreferenceStoreTest, TracksOnlyRealChanges) {
    MemoryPreferenceStore store;
    store.SetInt("a", 1);
    store.SetFloat("b", 0.5f);
    store.SetString("c", "x");
    EXPECT_EQ(store.PendingChangeCount(), 3u);
    EXPECT_TRUE(store.Save());
    EXPECT_EQ(store.PendingChangeCount(), 0u);
    store.SetInt("a", 1);  // same value
    EXPECT_EQ(store.PendingChangeCount(), 0u);
    // A new value for one key and the removal of another make two changes; deleting an absent key
    // adds none.
    store.SetInt("a", 2);
    store.DeleteKey("c");
    store.DeleteKey("never there");
    EXPECT_EQ(store.PendingChangeCount(), 2u);
    EXPECT_FALSE(store.HasKey("c"));
    EXPECT_EQ(store.KeyCount(), 2u);
}

TEST(MemoryPreferenceStoreTest, AnotherTypeReadsAsTheDefaultWithALogLine) {
    testsupport::LogCapture log;
    MemoryPreferenceStore store;
    store.SetString("coin", "100");
    store.SetInt("n", 3);
    EXPECT_EQ(store.GetInt("coin", -1), -1);
    EXPECT_EQ(store.GetFloat("n", 1.5f), 1.5f);
    EXPECT_EQ(store.GetString("n", "d"), "d");
    EXPECT_EQ(store.TypeOf("coin"), PrefType::String);
    // Each of the three mismatched reads logs one warning, while TypeOf logs nothing.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 3u);
    // Overwriting replaces the type with the value, so the same read now succeeds.
    store.SetInt("coin", 100);  // a key may change its type
    EXPECT_EQ(store.GetInt("coin"), 100);
}
