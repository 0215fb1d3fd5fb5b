// The suite and the benchmarks run from the build tree against the sources:
// the content and the font of the source tree, the pictures this build made.
#include "app/GamePaths.hpp"
#include "platform/sdl/text/Fonts.hpp"

namespace {

[[maybe_unused]] const bool kSourceTree = [] {
    GamePaths::Use({DORANIK_CONTENT_DIR, DORANIK_ASSET_DIR, DORANIK_FONT_DIR});
    platform::sdl::text::FontPaths::SetDefaultMainDir(DORANIK_FONT_DIR);
    return true;
}();

}  // namespace
