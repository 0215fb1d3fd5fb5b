#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/ContentFile.hpp"
#include "engine/Log.hpp"

// Reads an authored file and hands its text to parse, whose result says ok()
// or holds an error. A file that cannot be read or is refused is logged with
// what the game goes without, and gives nothing: the game runs on.
template <typename Parse>
auto ReadAuthoredFile(const std::filesystem::path& path, std::string_view what, std::string_view without,
                      Parse parse) -> std::optional<decltype(parse(std::string_view{}))> {
    const engine::ContentFile file = engine::ReadContentFile(path);
    std::string error = file.error;
    if (file.ok()) {
        auto parsed = parse(file.text);
        if (parsed.ok()) return parsed;
        error = path.string() + ": " + parsed.error;
    }
    engine::Log::Error(std::string(what) + " refused: " + error + "; " + std::string(without));
    return std::nullopt;
}
