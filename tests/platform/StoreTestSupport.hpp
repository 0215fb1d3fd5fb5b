#pragma once
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "platform/sqlite/SqlitePreferenceStore.hpp"

// What the tests of the durable store share: byte-level file helpers, a
// second SQLite connection, a temporary data folder, and a way to run store
// work in a child process whose limits (file handles, mounts) the test sets.
namespace storetest {

namespace fs = std::filesystem;

inline std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Compares without printing binary files into the failure message.
inline ::testing::AssertionResult HoldsBytes(const fs::path& path, const std::string& expected) {
    const std::string actual = ReadBytes(path);
    if (actual == expected) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << path << " differs: " << actual.size() << " bytes, expected "
                                         << expected.size();
}

inline void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline fs::path WithSuffix(fs::path path, const std::string& suffix) {
    path += suffix;
    return path;
}

// Every file of a folder with its bytes: what "touch nothing" is checked against.
inline std::map<std::string, std::string> FolderBytes(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(dir)) {
        files[entry.path().filename().string()] = entry.is_regular_file() ? ReadBytes(entry.path()) : "<not a file>";
    }
    return files;
}

// A second connection to the file, as another tool would open it.
class RawDb {
public:
    explicit RawDb(const fs::path& file) { EXPECT_EQ(sqlite3_open(file.c_str(), &mDb), SQLITE_OK) << file; }
    ~RawDb() { sqlite3_close(mDb); }
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;

    void Exec(const std::string& sql) {
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(mDb, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
            << sql << ": " << (error ? error : "");
        sqlite3_free(error);
    }

    std::int64_t QueryInt(const std::string& sql) {
        sqlite3_stmt* statement = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(mDb, sql.c_str(), -1, &statement, nullptr), SQLITE_OK) << sql;
        EXPECT_EQ(sqlite3_step(statement), SQLITE_ROW) << sql;
        std::int64_t value = sqlite3_column_int64(statement, 0);
        sqlite3_finalize(statement);
        return value;
    }

private:
    sqlite3* mDb = nullptr;
};

// A fresh data folder per test, named per process so parallel suites do not meet.
class StoreFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        static std::atomic<int> counter{0};
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        mDir = fs::temp_directory_path() / ("doranik-prefs-" + std::to_string(getpid()) + "-" +
                                            std::to_string(counter++) + "-" + info->name());
        fs::remove_all(mDir);
        ASSERT_TRUE(fs::create_directories(mDir));
        mFile = mDir / "prefs.db";
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(mDir, ignored);
    }

    std::unique_ptr<platform::SqlitePreferenceStore> OpenStore() {
        auto store = platform::SqlitePreferenceStore::Open(mFile);
        EXPECT_NE(store, nullptr);
        return store;
    }

    std::vector<fs::path> MovedAsideFiles() const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(mDir)) {
            if (entry.path().filename().string().find(".corrupt-") != std::string::npos) {
                found.push_back(entry.path());
            }
        }
        return found;
    }

    fs::path mDir;
    fs::path mFile;
};

// A report from a child: "name=value" words separated by spaces.
using Report = std::map<std::string, std::string>;

inline Report ParseReport(const std::string& text) {
    Report report;
    std::istringstream words(text);
    std::string word;
    while (words >> word) {
        const auto eq = word.find('=');
        if (eq != std::string::npos) report[word.substr(0, eq)] = word.substr(eq + 1);
    }
    return report;
}

// Runs `body` in a forked child and returns what it wrote, or a report with
// "failed" set when it did not exit cleanly. The child never returns into the
// test (no assertions there: it reports, the parent checks). The body is
// given the descriptor of its report, which it must keep open.
inline Report InChild(const std::function<std::string(int reportFd)>& body) {
    int fds[2];
    if (pipe(fds) != 0) return {{"failed", "pipe"}};
    // Output still buffered here would be written twice once the child flushes it.
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) return {{"failed", "fork"}};
    if (child == 0) {
        close(fds[0]);
        const std::string out = body(fds[1]);
        std::size_t written = 0;
        while (written < out.size()) {
            const ssize_t n = write(fds[1], out.data() + written, out.size() - written);
            if (n <= 0) _exit(7);
            written += static_cast<std::size_t>(n);
        }
        _exit(0);
    }
    close(fds[1]);
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    Report report = ParseReport(text);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) report["failed"] = "status" + std::to_string(status);
    return report;
}

// Files a store of the old code wrote (before 64-bit values), kept in the tree.
inline fs::path OldStoreFixture(const std::string& name) {
    return fs::path(DORANIK_TEST_SOURCE_DIR) / "platform" / "data" / name;
}

}  // namespace storetest
