#pragma once
#include <cstdint>

namespace engine {

struct Color {
    std::uint8_t r = 255;
    std::uint8_t g = 255;
    std::uint8_t b = 255;
    std::uint8_t a = 255;
    friend bool operator==(const Color&, const Color&) = default;
};

enum class TextAlignment { Left, Center, Right };
enum class VerticalAlignment { Top, Middle, Bottom };

// How a text is set. Sizes are in the 1080 x 1920 reference space; the
// renderer scales them to pixels before asking for the text to be drawn.
struct TextStyle {
    float fontSize = 48.0f;
    Color color{};
    TextAlignment alignment = TextAlignment::Center;
    VerticalAlignment vertical = VerticalAlignment::Middle;
    // Paragraph direction: the game's texts are Farsi, right to left.
    bool rightToLeft = true;
    // Break lines to fit the box width; otherwise one line per '\n'.
    bool wrap = true;
    float lineSpacing = 1.0f;
    // Show ASCII digits as Persian digits (the screens write plain 0-9).
    bool persianDigits = true;
    bool bold = false;
    // A ring this wide (reference units) in outlineColor around the letters,
    // drawn under them: a light label stays readable on a light, bright or busy
    // picture. Nothing when either is zero.
    float outlineWidth = 0.0f;
    Color outlineColor{0, 0, 0, 0};
    friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

}  // namespace engine
