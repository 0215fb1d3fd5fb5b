/*
 * Finds the game's data folders by probing for a level catalogue around the executable, then keeps
 * the result in one process-wide slot.
 */
#include "app/GamePaths.hpp"

#include <system_error>

#ifndef DORANIK_DATA_FROM_BIN
#define DORANIK_DATA_FROM_BIN "../share/doranik"
#endif

namespace {

GamePaths Under(const std::filesystem::path& root) { return {root / "content", root / "assets", root / "fonts"}; }

// Locating runs on the first call, even when that call is Use, which then overwrites the result;
// references from Current see the replacement.
GamePaths& Slot() {
    static GamePaths paths = GamePaths::Locate(GamePaths::RunningExecutable());
    return paths;
}

}  // namespace

std::filesystem::path GamePaths::RunningExecutable() {
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : self;
}

GamePaths GamePaths::Locate(const std::filesystem::path& executable) {
    // An unknown executable means searching from the working directory.
    const std::filesystem::path bin = executable.empty() ? std::filesystem::path(".") : executable.parent_path();
    // Installed first: a build tree has no share/ beside its bin.
    for (const auto& root : {bin / DORANIK_DATA_FROM_BIN, bin}) {
        // With an error code, an unreadable candidate counts as absent instead of throwing.
        std::error_code ec;
        if (std::filesystem::is_regular_file(root / "content" / "levels" / "main.json", ec)) {
            // Folds the "..": /usr/bin/../share/doranik becomes /usr/share/doranik.
            return Under(root.lexically_normal());
        }
    }
    return Under(bin);
}

const GamePaths& GamePaths::Current() { return Slot(); }

void GamePaths::Use(GamePaths paths) { Slot() = std::move(paths); }
