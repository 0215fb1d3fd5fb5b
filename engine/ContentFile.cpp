/*
 * Reads a whole file into a string, or says in one line why it was refused. Status, kind and size
 * are checked before the file is opened, and the read itself is bounded again. On each refusal
 * text is left empty, so a caller never sees part of a file.
 */
#include "engine/ContentFile.hpp"

#include <cerrno>
#include <fstream>
#include <system_error>

namespace engine {
namespace {

// Whole multiples of 1048576 print as MB, so 16777216 gives "16 MB"; 1500000 stays "1500000
// bytes", as rounding would misstate the limit.
std::string Megabytes(std::size_t bytes) {
    return bytes % (std::size_t{1} << 20) == 0 ? std::to_string(bytes >> 20) + " MB"
                                                : std::to_string(bytes) + " bytes";
}

}  // namespace

ContentFile ReadContentFile(const std::filesystem::path& path, std::size_t limit) {
    ContentFile file;
    const std::string name = path.string();
    std::error_code ec;
    // Asked before opening: opening a FIFO for reading waits for a writer.
    const auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status)) {
        // A missing file gets the same plain wording whether or not status also set ec.
        file.error = name + " cannot be read: " +
                     (ec && ec != std::errc::no_such_file_or_directory ? ec.message() : "there is no such file");
        return file;
    }
    if (std::filesystem::is_directory(status)) {
        file.error = name + " is a directory, not a file";
        return file;
    }
    if (!std::filesystem::is_regular_file(status)) {
        file.error = name + " is not a regular file (a FIFO, a device or a socket); content is read only from files";
        return file;
    }
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        file.error = name + " cannot be read: " + ec.message();
        return file;
    }
    // A file of exactly limit bytes is accepted.
    if (size > limit) {
        file.error = name + " is " + std::to_string(size) + " bytes, above the " + Megabytes(limit) +
                     " a content file may hold";
        return file;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        file.error = name + " cannot be read: " + std::error_code(errno, std::generic_category()).message();
        return file;
    }
    // Read in pieces up to the limit, whatever the size said: a file that
    // grows while it is read is refused, not followed without end.
    file.text.reserve(static_cast<std::size_t>(size));
    char piece[1 << 16];
    // The last, short piece makes read fail but still counts: 70000 bytes arrive as 65536 and then
    // 4464, and a third read with gcount 0 ends the loop.
    while (in.read(piece, sizeof piece) || in.gcount() > 0) {
        file.text.append(piece, static_cast<std::size_t>(in.gcount()));
        if (file.text.size() > limit) {
            file.text.clear();
            file.error = name + " grew past the " + Megabytes(limit) + " a content file may hold while it was read";
            return file;
        }
    }
    // Separates a real read error from the ordinary end of file, which ends the loop too.
    if (in.bad()) {
        file.text.clear();
        file.error = name + " cannot be read: the read failed";
    }
    return file;
}

}  // namespace engine
