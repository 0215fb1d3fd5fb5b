/*
 * Runs the built game through a shell and returns its exit code and all it printed, passed through
 * a temporary file named after this process.
 */
#include "tests/support/GameProcess.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

GameRun RunGame(const std::string& before, const std::string& args) {
    const auto out = std::filesystem::temp_directory_path() / ("doranik-game-run-" + std::to_string(::getpid()));
    // The semicolon lets the game start even if `before` fails. With exec, timeout takes the
    // shell's place and its status is the one read below.
    const std::string command = before + (before.empty() ? "" : "; ") + "exec timeout 60 " + DORANIK_GAME_BINARY + " " + args +
                                " >" + out.string() + " 2>&1";
    const int status = std::system(command.c_str());
    GameRun run;
    if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    // Signal 11 gives 139, as a shell would report it.
    if (WIFSIGNALED(status)) run.exitCode = 128 + WTERMSIG(status);
    std::ifstream in(out);
    run.output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    std::filesystem::remove(out);
    return run;
}

}  // namespace testsupport
