/*
 * Runs the loaders for levels, perks, chests, daily levels and strings against paths that are no
 * readable content file, then checks that ReadContentFile returns an ordinary file whole. SetUp
 * lays the bad paths out in a temporary directory, and the refusal test tries each reader on each
 * of them, looking for the path and the reason in what the reader said. Some readers return that
 * message and others only log it, so the log is cleared before each read and its newest error is
 * taken afterwards.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/LevelCatalogue.hpp"
#include "core/PerkDataFile.hpp"
#include "engine/ContentFile.hpp"
#include "progression/ProgressGiftManager.hpp"
#include "tests/support/WorldFixture.hpp"
#include "tools/levels/Content.hpp"
#include "ui/Strings.hpp"

namespace {

namespace fs = std::filesystem;

// Paths that are not content files: each reader must refuse them at once,
// with a line that says what the path is.
class ContentFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run side by side out of each other's directory.
        dir = fs::temp_directory_path() / ("doranik-content-files-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "a-directory");
        // Opening a FIFO to read waits for a writer, so a reader that opens the path before
        // checking its type hangs here and runs into the timeout in Within.
        ASSERT_EQ(::mkfifo((dir / "a-fifo").c_str(), 0600), 0);
        fs::create_symlink("/dev/zero", dir / "dev-zero");
        // Sparse: 17 MB of nothing on disk.
        std::ofstream(dir / "too-big").put('{');
        // One byte past the limit is the smallest size that must be refused. The table below
        // spells that size out as 16777217, so it has to change together with the limit.
        fs::resize_file(dir / "too-big", engine::kContentFileLimit + 1);
    }
    void TearDown() override { fs::remove_all(dir); }

    struct Bad {
        const char* name;
        const char* says;
    };
    static constexpr Bad kBad[] = {
        {"missing", "cannot be read: there is no such file"},
        {"a-directory", "is a directory, not a file"},
        {"a-fifo", "is not a regular file"},
        {"dev-zero", "is not a regular file"},
        {"too-big", "16777217 bytes, above the"},
    };

    // The reader's message, or a failure when it blocks (the FIFO is then
    // given a writer that closes at once, so the reader sees its end).
    std::string Within(const fs::path& path, const std::function<std::string()>& read) {
        // The async policy forces a thread of its own; a deferred call would run inside get() and
        // could hang the whole test.
        auto reading = std::async(std::launch::async, read);
        if (reading.wait_for(std::chrono::seconds(5)) == std::future_status::timeout) {
            ADD_FAILURE() << path << " blocked its reader";
            // Without O_NONBLOCK this open could itself wait for a reader. The writer is needed
            // because get() below still waits for the blocked thread.
            int writer = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0) ::close(writer);
        }
        return reading.get();
    }

    fs::path dir;
    testsupport::LogCapture log;
};

// Searches from the newest line back, skipping other levels. The fallback text holds neither a
// path nor a reason, so a silent reader fails the checks.
std::string LastError(const testsupport::LogCapture& log) {
    for (auto line = log.lines().rbegin(); line != log.lines().rend(); ++line) {
        if (line->level == engine::LogLevel::Error) return line->text;
    }
    return "(nothing logged)";
}

TEST_F(ContentFiles, EveryReaderRefusesWhatIsNotARegularFileOfBoundedSize) {
    const std::pair<const char*, std::function<std::string(const fs::path&)>> readers[] = {
        {"level catalogue", [](const fs::path& p) { return LevelCatalogue::LoadFile(p, {}).error; }},
        {"perks",
         [&](const fs::path& p) {
             const auto perks = PerkDataFile::Load(p, 2120);
             EXPECT_EQ(perks.size(), 3u) << "the built-in settings stand in";
             return LastError(log);
         }},
        {"chests",
         [&](const fs::path& p) {
             EXPECT_TRUE(ProgressGiftManager::LoadFile(p).empty());
             return LastError(log);
         }},
        {"daily levels",
         [&](const fs::path& p) {
             levels::StoredTrack track;
             EXPECT_FALSE(levels::ReadDaily(p, track));
             return LastError(log);
         }},
        {"strings",
         [](const fs::path& p) {
             std::string error;
             EXPECT_FALSE(Strings::LoadFile(p, &error));
             return error;
         }},
    };
    for (const auto& [reader, read] : readers) {
        for (const Bad& bad : kBad) {
            const fs::path path = dir / bad.name;
            log.Clear();
            // The init capture is there because C++17 does not let a lambda capture a structured
            // binding by name.
            const std::string said = Within(path, [&, &read = read] { return read(path); });
            EXPECT_NE(said.find(path.string()), std::string::npos) << reader << ": " << said;
            EXPECT_NE(said.find(bad.says), std::string::npos) << reader << " on " << bad.name << ": " << said;
        }
    }
}

TEST_F(ContentFiles, ARegularFileOrALinkToOneIsReadWhole) {
    std::string text(200000, 'x');
    text += "end";
    std::ofstream(dir / "plain.json", std::ios::binary) << text;
    fs::create_symlink(dir / "plain.json", dir / "linked.json");
    for (const char* name : {"plain.json", "linked.json"}) {
        const auto file = engine::ReadContentFile(dir / name);
        ASSERT_TRUE(file.ok()) << file.error;
        EXPECT_EQ(file.text, text) << name;
    }
    // The text is 200000 characters plus the three of "end", hence 200003 in the message; a
    // refused file must hand back no partial text.
    const auto small = engine::ReadContentFile(dir / "plain.json", 1000);
    EXPECT_NE(small.error.find("200003 bytes, above the 1000 bytes"), std::string::npos) << small.error;
    EXPECT_TRUE(small.text.empty());
}

}  // namespace
