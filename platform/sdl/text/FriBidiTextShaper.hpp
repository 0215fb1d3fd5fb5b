#pragma once
#include "engine/TextShaper.hpp"

namespace platform::sdl::text {

// The game's right-to-left helpers on FriBidi: joining into Arabic
// presentation forms and reordering for left-to-right consumers.
class FriBidiTextShaper final : public engine::ITextShaper {
public:
    std::string ToVisual(std::string_view utf8) override;
    bool HasRightToLeft(std::string_view utf8) override;
};

}  // namespace platform::sdl::text
