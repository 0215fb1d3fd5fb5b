/*
 * Installs the callback that passes a web address to SDL and turns a failure into a logged warning
 * and false.
 */
#include "platform/sdl/UrlOpenerSdl.hpp"

#include <SDL.h>

#include "engine/Log.hpp"
#include "engine/UrlOpener.hpp"

namespace platform::sdl {

void InstallUrlOpener() {
    engine::UrlOpener::Install([](const std::string& url) {
        if (SDL_OpenURL(url.c_str()) == 0) return true;
        engine::Log::Warning(std::string("the system could not open the address: ") + SDL_GetError());
        return false;
    });
}

}  // namespace platform::sdl
