#pragma once
#include <cstddef>
#include <filesystem>
#include <string>

namespace engine {

// Authored content (levels, settings, chests, strings) is read whole into
// memory, and only from a regular file of a bounded size: a directory given
// as content would throw, a FIFO would block the start for good and a device
// such as /dev/zero would read until memory runs out.
inline constexpr std::size_t kContentFileLimit = std::size_t{16} << 20;

struct ContentFile {
    std::string text;
    std::string error;  // empty when read; else names the path and why it was refused
    bool ok() const { return error.empty(); }
};

ContentFile ReadContentFile(const std::filesystem::path& path, std::size_t limit = kContentFileLimit);

}  // namespace engine
