#pragma once
#include <string>
#include <string_view>

namespace engine::utf8 {

inline constexpr char32_t kReplacement = U'\uFFFD';

// Decodes UTF-8. Malformed bytes, overlong forms, surrogates and values past
// U+10FFFF each become U+FFFD; `valid` (when given) says whether any did.
std::u32string Decode(std::string_view text, bool* valid = nullptr);
void Append(std::string& out, char32_t codePoint);
std::string Encode(std::u32string_view text);

// Unicode White_Space, as a trim would remove it.
bool IsWhiteSpace(char32_t c);

}  // namespace engine::utf8
