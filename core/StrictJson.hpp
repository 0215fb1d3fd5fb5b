#pragma once
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

// Authored JSON read strictly. nlohmann-json on its own skips a byte-order
// mark and keeps the last of two equal keys without a word, so a file an
// editor saved with a mark, or with a value given twice, would load as
// something its author did not see. Both are refused here, with what and where.
std::optional<nlohmann::json> ParseStrictJson(std::string_view text, std::string& error);
