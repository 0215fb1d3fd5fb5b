/*
 * Keeps one process-wide quit flag: Quit raises it, QuitRequested reads it, Reset lowers it.
 */
#include "engine/Application.hpp"

namespace engine {
namespace {
bool sQuitRequested = false;
}

void Application::Quit() { sQuitRequested = true; }
bool Application::QuitRequested() { return sQuitRequested; }
void Application::Reset() { sQuitRequested = false; }

}  // namespace engine
