#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/MemoryPreferenceStore.hpp"

namespace platform {

// Reads the rows of a store file page by page, without SQLite, from the
// file and its -wal (the committed frames, checked as SQLite checks them).
// Two uses: a file SQLite cannot open right now (no file handles left, a
// full disk that keeps it from building its -wal index, a read-only folder)
// is read so the player keeps their progress on screen; a file SQLite
// reports damaged is salvaged row by row, so one bad spot costs the rows of
// one page and not every key. Nothing here writes, and it opens one file at
// a time.
class StorePageReader {
public:
    enum class Mode {
        // The table's tree from its root, as SQLite would walk it.
        Tree,
        // The tree, skipping what cannot be read, and then every page of the
        // file that looks like part of the table but hangs from no readable
        // page (its parent was damaged).
        Salvage,
    };

    struct Result {
        // Every key once; the tree's reading wins over a stray page's.
        std::vector<std::pair<std::string, engine::PrefValue>> rows;
        // The file is a store of ours (by its header, or by its table when
        // the header is damaged). Nothing is read from a file that is not.
        bool ours = false;
        bool readable = false;       // the file (and -wal) could be read at all
        std::size_t pages = 0;       // pages of the database, the -wal's included
        std::size_t walFrames = 0;   // committed -wal frames applied
        std::size_t badPages = 0;    // pages of the table that could not be read
        std::size_t strayRows = 0;   // rows found on pages the tree no longer reaches
        std::string problem;         // the first fault found, for the log
    };

    // Files larger than this are not read whole (a store of every level's
    // keys is a few hundred kilobytes).
    static constexpr std::uintmax_t kLargestFile = 256u * 1024u * 1024u;

    static Result Read(const std::filesystem::path& file, Mode mode);
};

}  // namespace platform
