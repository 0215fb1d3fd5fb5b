// Start-up of the real game, process by process: from spawning the game to
// the first frame of the play scene (headless, the full level catalogue
// loaded), and the peak resident memory of each run.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

// Runs the given program again and again, one child at a time, each against an emptied data
// directory, and times it from just before the spawn until the child has exited. Times and memory
// peaks gather in two lists, sorted after the loop for the medians and extremes. A child that
// cannot be started or does not exit with 0 ends the bench with 1 and no figures.
extern char** environ;

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PATH-TO-doranik [runs]\n", argv[0]);
        return 2;
    }
    const std::string game = argv[1];
    // At least one run, as the figures below index into the lists: text that is no number gives 0,
    // raised to 1.
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 11;
    const auto dataDir = std::filesystem::temp_directory_path() / ("doranik-startup-bench-" + std::to_string(getpid()));
    std::vector<double> millis;
    std::vector<long> peaksKb;
    for (int i = 0; i < runs; ++i) {
        std::filesystem::remove_all(dataDir);
        std::string dataArg = dataDir.string();
        std::vector<char*> args = {const_cast<char*>(game.c_str()), const_cast<char*>("--until-game"),
                                   const_cast<char*>("--data-dir"), dataArg.data(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        const auto start = std::chrono::steady_clock::now();
        pid_t pid = 0;
        if (posix_spawn(&pid, game.c_str(), &actions, nullptr, args.data(), environ) != 0) {
            std::fprintf(stderr, "cannot start %s\n", game.c_str());
            return 1;
        }
        int status = 0;
        rusage usage{};
        // wait4 reports the usage of this child alone, so one run's peak does not carry over into
        // the next.
        wait4(pid, &status, 0, &usage);
        const auto end = std::chrono::steady_clock::now();
        posix_spawn_file_actions_destroy(&actions);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "run %d failed (status %d)\n", i, status);
            return 1;
        }
        millis.push_back(std::chrono::duration<double, std::milli>(end - start).count());
        peaksKb.push_back(usage.ru_maxrss);
    }
    std::filesystem::remove_all(dataDir);
    // Sorted apart, so the two medians may come from different runs. Of 11 values the median is
    // index 5, the middle one; of 10 it is also index 5, the upper of the middle two.
    std::sort(millis.begin(), millis.end());
    std::sort(peaksKb.begin(), peaksKb.end());
    std::printf("start-up to the play scene's first frame, %d runs (first launch, headless)\n", runs);
    std::printf("  median %.1f ms   min %.1f ms   max %.1f ms\n", millis[millis.size() / 2], millis.front(),
                millis.back());
    std::printf("  peak memory: median %.1f MB   max %.1f MB\n", static_cast<double>(peaksKb[peaksKb.size() / 2]) / 1024.0,
                static_cast<double>(peaksKb.back()) / 1024.0);
    return 0;
}
