#pragma once
#include <filesystem>
#include <string_view>

namespace platform::sdl {

// The file of an asset name, or an empty path for a name that would leave the
// asset directory (absolute, "..") or is empty.
inline std::filesystem::path AssetFile(const std::filesystem::path& assetDir, std::string_view name,
                                       std::string_view extension) {
    if (name.empty() || name.front() == '/' || name.find("..") != std::string_view::npos) return {};
    std::filesystem::path path = assetDir / std::filesystem::path(std::string(name) + std::string(extension));
    return path;
}

}  // namespace platform::sdl
