#pragma once
#include <memory>
#include <string>
#include <string_view>

namespace engine {

// The right-to-left services the game's text helpers need, supplied by the
// platform (FriBidi there) so that game code never sees a bidi library.
class ITextShaper {
public:
    virtual ~ITextShaper() = default;
    // The text in visual order with Arabic letters joined into presentation
    // forms, for a consumer that only writes left to right. Each line is
    // wrapped in LEFT-TO-RIGHT OVERRIDE ... POP DIRECTIONAL FORMATTING so that
    // our own bidi text drawer shows it as it stands instead of reordering it
    // a second time.
    virtual std::string ToVisual(std::string_view utf8) = 0;
    // Whether the text holds a right-to-left letter (Arabic, Hebrew, ...).
    virtual bool HasRightToLeft(std::string_view utf8) = 0;
};

class TextShaper {
public:
    static void Install(std::unique_ptr<ITextShaper> shaper);
    // Until the platform installs one, a stand-in that judges right-to-left
    // letters by their Unicode blocks and leaves texts unchanged (with a warning).
    static ITextShaper& Current();
};

}  // namespace engine
