#pragma once
#include <string>

namespace testsupport {

// The built game run as a player's shell would start it.
struct GameRun {
    int exitCode = -1;  // 128 + n when signal n ended the game, 124 when it ran past a minute
    std::string output;  // stdout and stderr together
};

// `before` runs first in the same shell (cd, env -u ...), then the game with `args`.
GameRun RunGame(const std::string& before, const std::string& args);

}  // namespace testsupport
