#pragma once
#include <filesystem>

// Where the game's read-only data lies: the authored content, the generated
// pictures and sounds, and the main font. Found from the executable, never
// from the source tree: installed, <prefix>/bin/doranik reads
// <prefix>/share/doranik/{content,assets,fonts}; in a build tree the same three
// folders sit beside the executable (content and fonts link to the sources).
struct GamePaths {
    std::filesystem::path content;
    std::filesystem::path assets;
    std::filesystem::path fonts;

    // The first layout around `executable` that holds a level catalogue; the
    // one beside it when none does (start-up then says what is missing).
    static GamePaths Locate(const std::filesystem::path& executable);
    // The running executable, from /proc/self/exe; empty when unknown.
    static std::filesystem::path RunningExecutable();

    // Located once from the running executable. Tests point it at the
    // source tree with Use.
    static const GamePaths& Current();
    static void Use(GamePaths paths);
};
