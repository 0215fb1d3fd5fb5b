#pragma once

namespace platform::sdl {

// Hands allowed addresses to SDL_OpenURL, which starts the desktop's opener
// with the address as one argument (no shell in between).
void InstallUrlOpener();

}  // namespace platform::sdl
