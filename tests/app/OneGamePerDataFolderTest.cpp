/*
 * Checks that one data folder serves one running game at a time, first with real game processes
 * and then with DataFolderLock directly. The process test starts a long run, waits for its store
 * file, starts a second copy that has to be refused, kills the first and starts a third. The lock
 * test takes the lock here and asks for it again from a child process. Both work on the fixture's
 * folder, mDir, and its store file, mFile.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/fs/DataFolderLock.hpp"
#include "platform/sqlite/SqlitePreferenceStore.hpp"
#include "tests/platform/StoreTestSupport.hpp"

// POSIX leaves this declaration to the program; it is passed on so that the child sees the
// variables set with setenv.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using platform::DataFolderLock;

class OneGamePerDataFolderTest : public storetest::StoreFileTest {
protected:
    // Starts the game headless on the test's folder; its stderr goes to a file.
    pid_t StartGame(int frames, const fs::path& errors) {
        // These strings own the text that args points to, so they have to live until posix_spawn
        // returns.
        const std::string game = DORANIK_GAME_BINARY;
        const std::string framesText = std::to_string(frames);
        const std::string dir = mDir.string();
        std::vector<const char*> args = {game.c_str(), "--headless", "--frames", framesText.c_str(), "--data-dir",
                                         dir.c_str(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        pid_t pid = -1;
        // posix_spawn returns an error number, with 0 for success, and leaves the new pid in its
        // first argument.
        const int started = posix_spawn(&pid, game.c_str(), &actions, nullptr, const_cast<char**>(args.data()), environ);
        posix_spawn_file_actions_destroy(&actions);
        EXPECT_EQ(started, 0) << game;
        return started == 0 ? pid : -1;
    }
    static int ExitCode(pid_t pid) {
        int status = 0;
        if (waitpid(pid, &status, 0) != pid) return -1;
        // A signal death becomes 128 plus its number, as in a shell: SIGKILL is 9, giving 137.
        // waitpid also collects the child, so a pid can be passed here only once.
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
};

TEST_F(OneGamePerDataFolderTest, ASecondCopySaysSoAndLeavesTheFirstOnesSavesAlone) {
    // The first copy runs for minutes of game time, far longer than this test.
    const pid_t first = StartGame(10'000'000, mDir / "first.err");
    ASSERT_GT(first, 0);
    // However the test ends, the long run does not outlive it.
    struct Reaper {
        pid_t pid;
        bool reaped = false;
        // Skipped once the pid has been collected, since the system may have given the number to
        // another process.
        ~Reaper() {
            if (!reaped && pid > 0 && kill(pid, SIGKILL) == 0) waitpid(pid, nullptr, 0);
        }
    } reaper{first};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The store file is the sign that the first copy has got far enough; starting the second
    // sooner would leave open which one takes the folder.
    while (!fs::exists(mFile) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(fs::exists(mFile)) << "the first copy never opened its store";

    const pid_t second = StartGame(5, mDir / "second.err");
    ASSERT_GT(second, 0);
    EXPECT_EQ(ExitCode(second), 3);
    const std::string said = storetest::ReadBytes(mDir / "second.err");
    EXPECT_NE(said.find("another copy of the game is running"), std::string::npos) << said;
    EXPECT_NE(said.find("process " + std::to_string(first)), std::string::npos) << said;

    // Killed, the first copy takes its lock along: the next start needs no cleaning up.
    kill(first, SIGKILL);
    EXPECT_EQ(ExitCode(first), 128 + SIGKILL);
    reaper.reaped = true;
    // ExitCode above has waited for the first copy to be gone, so its lock is released before this
    // start.
    const pid_t third = StartGame(5, mDir / "third.err");
    EXPECT_EQ(ExitCode(third), 0) << storetest::ReadBytes(mDir / "third.err");
    EXPECT_TRUE(MovedAsideFiles().empty());
}

TEST_F(OneGamePerDataFolderTest, TheLockIsOneHolderAtATimeAndToolsReadWithoutIt) {
    auto held = DataFolderLock::Acquire(mDir);
    ASSERT_TRUE(held.lock) << held.message;
    // Another process asks: refused, never blocked.
    const storetest::Report report = storetest::InChild([&](int) {
        auto again = DataFolderLock::Acquire(mDir);
        return std::string("held=") + (again.lock ? "1" : "0") + " elsewhere=" + (again.heldElsewhere ? "1" : "0");
    });
    EXPECT_EQ(report.at("held"), "0");
    EXPECT_EQ(report.at("elsewhere"), "1");
    {
        // The block closes the writer, so the 7 read below comes from the file.
        auto store = platform::SqlitePreferenceStore::Open(mFile);
        store->SetInt("coin", 7);
        ASSERT_TRUE(store->Save());
    }
    platform::SqlitePreferenceStore::Options tool;
    tool.readOnly = true;
    EXPECT_EQ(platform::SqlitePreferenceStore::Open(mFile, tool)->GetInt("coin"), 7) << "a tool reads while held";
    held.lock.reset();
    const storetest::Report after = storetest::InChild([&](int) {
        // The child's lock is a temporary that ends with the expression, so this probe keeps
        // nothing held.
        return std::string("held=") + (DataFolderLock::Acquire(mDir).lock ? "1" : "0");
    });
    EXPECT_EQ(after.at("held"), "1") << "let go, the folder is free";
}

}  // namespace
