#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/GameProcess.hpp"

namespace {

namespace fs = std::filesystem;

// Started from a shell whose folder was deleted, with neither HOME nor
// XDG_DATA_HOME: the game has nowhere to keep progress and says so.
TEST(GameProcess, WithNowhereToSaveItSaysSoAndFails) {
    const auto run = testsupport::RunGame(R"sh(d="$(mktemp -d)" && cd "$d" && rmdir "$d" && unset HOME XDG_DATA_HOME)sh",
                                          "--headless --frames 1");
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("there is no place for saved data"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("--data-dir"), std::string::npos) << run.output;
}

// Content paths that are not files: the level list and the string table stop
// the start with their reason, the perk settings and the chests fall back;
// nothing aborts, blocks or reads without end.
TEST(GameProcess, ContentThatIsNotAFileIsRefusedWithItsReason) {
    const auto dir = fs::temp_directory_path() / ("doranik-bad-content-" + std::to_string(::getpid()));
    struct Case {
        const char* file;
        const char* kind;
        int exitCode;
        const char* says;
    } cases[] = {
        {"levels/main.json", "directory", 1, "cannot start, the content is refused: the level file"},
        {"strings/fa.json", "fifo", 1, "cannot start, the content is refused: /"},
        {"strings/fa.json", "/dev/zero", 1, "fa.json is not a regular file"},
        {"perks.json", "directory", 0, "perks.json is a directory, not a file"},
        {"perks.json", "fifo", 0, "perks.json is not a regular file"},
        {"perks.json", "/dev/zero", 0, "perks.json is not a regular file"},
        {"progress_gifts.json", "fifo", 0, "progress_gifts.json is not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " as a " + c.kind);
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::copy(DORANIK_CONTENT_DIR, dir / "content", fs::copy_options::recursive);
        const fs::path path = dir / "content" / c.file;
        fs::remove(path);
        if (std::string_view(c.kind) == "directory") fs::create_directory(path);
        if (std::string_view(c.kind) == "fifo") {
            ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        }
        if (std::string_view(c.kind) == "/dev/zero") fs::create_symlink("/dev/zero", path);
        const auto run = testsupport::RunGame(
            "", "--headless --frames 1 --data-dir " + (dir / "data").string() + " --content-dir " + (dir / "content").string());
        EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("ran 1 frames") != std::string::npos, c.exitCode == 0) << run.output;
    }
    fs::remove_all(dir);
}

}  // namespace
