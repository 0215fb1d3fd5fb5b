#pragma once
#include "engine/Routine.hpp"

namespace testsupport {

// Routines that wait once, on game or on real time, and say when they are done.
inline engine::Routine WaitGame(bool& done, double seconds) {
    co_await engine::WaitForSeconds(seconds);
    done = true;
}
inline engine::Routine WaitReal(bool& done, double seconds) {
    co_await engine::WaitForSecondsRealtime(seconds);
    done = true;
}

}  // namespace testsupport
