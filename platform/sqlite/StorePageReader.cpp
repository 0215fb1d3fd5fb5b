/*
 * Recovers preference rows straight from the bytes of a database file and its -wal, without
 * calling SQLite. Database lays the committed -wal pages over the file and hands out pages by
 * number; TableReader finds the table's root through the schema on page 1, walks its tree, and
 * when salvaging also scans pages the tree missed. Prepare must run before a page is asked for,
 * and the walk before the scan, because the scan relies on the visited pages and the rows found so
 * far. Damage is noted and stepped over where possible, so a result can hold both rows and a
 * problem.
 */
#include "platform/sqlite/StorePageReader.hpp"

#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <system_error>
#include <unordered_map>

#include "platform/sqlite/StoreFormat.hpp"

// The layouts below are SQLite's documented file format (fileformat2.html):
// the 100-byte header, b-tree pages, records, overflow chains, the freelist
// and the write-ahead log with its cumulative checksums.
namespace platform {
namespace {

namespace fs = std::filesystem;
using store_format::Column;
using Bytes = std::string;

constexpr char kMagic[] = "SQLite format 3";  // with its terminating zero: 16 bytes
constexpr std::uint32_t kWalMagic = 0x377f0682;
constexpr std::size_t kWalHeader = 32;
constexpr std::size_t kFrameHeader = 24;
// Bounds the recursion of both tree walks, so damaged child pointers cannot use up the stack.
constexpr int kMaxDepth = 40;

enum PageType : std::uint8_t {
    kIndexInterior = 2,
    kTableInterior = 5,
    kIndexLeaf = 10,
    kTableLeaf = 13,
};

std::uint32_t Be32(const unsigned char* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}
// Needed just for the -wal checksum, whose words may be little-endian; the other integers read
// here are big-endian.
std::uint32_t Le32(const unsigned char* p) {
    return (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
}
unsigned Be16(const unsigned char* p) { return (unsigned{p[0]} << 8) | p[1]; }

bool ValidPageSize(std::uint32_t size) {
    // A power of two shares no bit with the number below it: 4096 & 4095 is 0, while 4100 & 4099
    // is 4096 and is refused.
    return size >= 512 && size <= 65536 && (size & (size - 1)) == 0;
}

// A whole file, or nothing when it is missing, too large or unreadable.
std::optional<Bytes> ReadWhole(const fs::path& path, std::string& problem) {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec) {
        problem = "size cannot be read: " + ec.message();
        return std::nullopt;
    }
    // Checked before the buffer is allocated, so the size on disk cannot force a huge allocation.
    if (size > StorePageReader::kLargestFile) {
        problem = "is larger than a store can be";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        problem = "cannot be opened for reading";
        return std::nullopt;
    }
    Bytes bytes(static_cast<std::size_t>(size), '\0');
    // A short read sets the stream's fail state, so a file that shrank after its size was taken
    // counts as unreadable instead of ending in zeros.
    if (size > 0 && !in.read(bytes.data(), static_cast<std::streamsize>(size))) {
        problem = "cannot be read";
        return std::nullopt;
    }
    return bytes;
}

// Reads a varint at p (at most 9 bytes, never past end); 0 on a truncated one.
std::size_t Varint(const unsigned char* p, const unsigned char* end, std::uint64_t& out) {
    // Each of the first eight bytes gives seven bits, its high bit saying that more follow; a
    // ninth gives all eight. The bytes 0x81 0x00 make 1, then (1 << 7) | 0 = 128, and the result
    // is 2 bytes used.
    out = 0;
    for (std::size_t i = 0; i < 9; ++i) {
        if (p + i >= end) return 0;
        if (i == 8) {
            out = (out << 8) | p[i];
            return 9;
        }
        out = (out << 7) | (p[i] & 0x7f);
        if ((p[i] & 0x80) == 0) return i + 1;
    }
    return 0;
}

// Owns the bytes of both files. Pointers from Page() lead into them, so they stay valid as long as
// this object lives and is not moved.
class Database {
public:
    Database(Bytes file, std::optional<Bytes> wal, StorePageReader::Result& result)
        : mFile(std::move(file)), mWal(std::move(wal)), mResult(result) {}

    // Settles the page size first, since the -wal frames are measured with it, then applies the
    // -wal. A damaged header is noted but does not stop the reading; false means there is no page
    // at all.
    bool Prepare() {
        const auto* header = Data(mFile);
        const bool magicOk = mFile.size() >= 100 && std::memcmp(header, kMagic, sizeof kMagic) == 0;
        std::uint32_t pageSize = 0;
        if (mFile.size() >= 100) {
            pageSize = Be16(header + 16);
            // 65536 does not fit the header's two-byte field, so the format writes 1 for it.
            if (pageSize == 1) pageSize = 65536;
        }
        if (!magicOk) Note("the header is damaged");
        const std::uint32_t walPageSize = WalPageSize();
        if (!ValidPageSize(pageSize)) {
            // The -wal names the page size too; failing both, the size every
            // store of ours was made with.
            pageSize = ValidPageSize(walPageSize) ? walPageSize : 4096;
        }
        mPageSize = pageSize;
        // Every page is usable to its end: our stores are made without the
        // reserved bytes some SQLite extensions keep, so a header claiming
        // some is damaged, not right.
        mUsable = mPageSize;
        // A partial page at the end is not counted: 10000 bytes at 4096 a page give 2. A commit in
        // the -wal replaces this count with its own.
        mPageCount = mFile.size() / mPageSize;
        ReadWal();
        mResult.pages = mPageCount;
        return mPageCount > 0;
    }

    // Page n (1-based) as the last commit left it, or null when beyond the database.
    const unsigned char* Page(std::uint32_t n) const {
        if (n == 0 || n > mPageCount) return nullptr;
        if (auto it = mWalPages.find(n); it != mWalPages.end()) return Data(*mWal) + it->second;
        // A commit may give the database more pages than the file has yet. One that is in neither
        // place yields null rather than a read past the buffer.
        if (static_cast<std::size_t>(n) * mPageSize > mFile.size()) return nullptr;
        return Data(mFile) + static_cast<std::size_t>(n - 1) * mPageSize;
    }

    std::uint32_t PageCount() const { return mPageCount; }
    std::uint32_t Usable() const { return mUsable; }

    // The header as the last commit left it: page 1 may live in the -wal.
    const unsigned char* Header() const { return Page(1); }

    void Note(std::string problem) {
        // The first problem noted is kept, so a damaged header is not hidden by the troubles that
        // follow from it.
        if (mResult.problem.empty()) mResult.problem = std::move(problem);
    }

private:
    static const unsigned char* Data(const Bytes& bytes) {
        return reinterpret_cast<const unsigned char*>(bytes.data());
    }

    std::uint32_t WalPageSize() const {
        // Zero stands for no usable -wal; ValidPageSize refuses it, so Prepare falls back to its
        // default.
        if (!mWal || mWal->size() < kWalHeader) return 0;
        const auto* w = Data(*mWal);
        if ((Be32(w) & ~1u) != kWalMagic) return 0;
        return Be32(w + 8);
    }

    // Applies the frames of every complete commit whose checksums hold, in
    // order; what follows the last good commit is what a kill cut short.
    void ReadWal() {
        if (!mWal || mWal->size() < kWalHeader) return;
        const auto* w = Data(*mWal);
        const std::uint32_t magic = Be32(w);
        if ((magic & ~1u) != kWalMagic || Be32(w + 8) != mPageSize) {
            if (mWal->size() > 0) Note("the -wal does not belong to this database");
            return;
        }
        // The lowest bit of the magic tells the byte order of the words that are summed. The
        // stored checksums themselves are big-endian either way, which is why they are compared
        // through Be32.
        const bool bigEndian = (magic & 1) != 0;
        auto word = [bigEndian](const unsigned char* p) { return bigEndian ? Be32(p) : Le32(p); };
        // These sums run on from the header through each frame and wrap at 32 bits. A frame's
        // checksum thus vouches for everything before it, and after one mismatch no later frame
        // can be checked.
        std::uint32_t s0 = 0, s1 = 0;
        auto sum = [&](const unsigned char* p, std::size_t n) {
            // Takes two words at a time, each sum feeding the other. From zero, the words 1 and 2
            // give s0 = 1 and s1 = 3; the words 3 and 4 then give s0 = 1 + 3 + 3 = 7 and s1 = 3 +
            // 4 + 7 = 14.
            for (std::size_t i = 0; i + 8 <= n; i += 8) {
                s0 += word(p + i) + s1;
                s1 += word(p + i + 4) + s0;
            }
        };
        sum(w, 24);
        if (s0 != Be32(w + 24) || s1 != Be32(w + 28)) {
            Note("the -wal header is damaged");
            return;
        }
        const std::uint32_t salt1 = Be32(w + 16), salt2 = Be32(w + 20);
        std::map<std::uint32_t, std::size_t> pending;
        // With 4096-byte pages a frame takes 4120 bytes: the first starts at 32 with its page at
        // 56, the second at 4152.
        const std::size_t frameSize = kFrameHeader + mPageSize;
        for (std::size_t at = kWalHeader; at + frameSize <= mWal->size(); at += frameSize) {
            const auto* frame = w + at;
            // SQLite restarts a -wal by writing over it from the front under new salts. Other
            // salts therefore mark the leftovers of an earlier round, which must not be applied.
            if (Be32(frame + 8) != salt1 || Be32(frame + 12) != salt2) break;
            // The checksum covers the page number and commit size, then the page itself, but not
            // the salts or the stored sums between them.
            sum(frame, 8);
            sum(frame + kFrameHeader, mPageSize);
            if (s0 != Be32(frame + 16) || s1 != Be32(frame + 20)) break;
            const std::uint32_t page = Be32(frame);
            if (page == 0) break;
            // A later frame for the same page replaces the earlier one, so the newest content
            // wins.
            pending[page] = at + kFrameHeader;
            // A nonzero size marks the last frame of a transaction and gives the database's length
            // in pages after it. Frames still pending when the loop ends belong to no finished
            // commit and are dropped.
            if (const std::uint32_t commitSize = Be32(frame + 4); commitSize != 0) {
                for (const auto& [n, offset] : pending) mWalPages[n] = offset;
                mResult.walFrames += pending.size();
                pending.clear();
                mPageCount = commitSize;
            }
        }
    }

    Bytes mFile;
    std::optional<Bytes> mWal;
    StorePageReader::Result& mResult;
    std::uint32_t mPageSize = 4096;
    std::uint32_t mUsable = 4096;
    std::uint32_t mPageCount = 0;
    // Page number to the offset of its content in the -wal, just past the frame header.
    std::unordered_map<std::uint32_t, std::size_t> mWalPages;
};

// One b-tree page's header and cells, bounds-checked.
struct PageView {
    const unsigned char* data = nullptr;
    std::uint32_t usable = 0;
    std::size_t header = 0;  // 100 on page 1
    std::uint8_t type = 0;
    unsigned cells = 0;

    bool Leaf() const { return type == kIndexLeaf || type == kTableLeaf; }
    // Interior pages have four more header bytes, which hold the right child; RightChild() makes
    // sense on those pages alone.
    std::size_t HeaderSize() const { return Leaf() ? 8 : 12; }
    std::uint32_t RightChild() const { return Be32(data + header + 8); }

    // `assumed`: read the page as this type whatever its type byte says.
    static std::optional<PageView> Of(const unsigned char* data, std::uint32_t n, std::uint32_t usable,
                                      std::uint8_t assumed = 0) {
        if (!data) return std::nullopt;
        PageView view;
        view.data = data;
        view.usable = usable;
        view.header = n == 1 ? 100 : 0;
        view.type = assumed != 0 ? assumed : data[view.header];
        if (view.type != kIndexInterior && view.type != kIndexLeaf && view.type != kTableInterior &&
            view.type != kTableLeaf) {
            return std::nullopt;
        }
        view.cells = Be16(data + view.header + 3);
        // On page 1 the database header takes 100 bytes, so a 4096-byte leaf there has room for
        // (4096 - 108) / 2 = 1994 pointers at most.
        if (view.header + view.HeaderSize() + 2 * std::size_t{view.cells} > usable) return std::nullopt;
        return view;
    }

    // Offset of cell i, or 0 when the pointer leads outside the page.
    std::size_t Cell(unsigned i) const {
        const std::size_t pointer = header + HeaderSize() + 2 * std::size_t{i};
        const std::size_t offset = Be16(data + pointer);
        // Cells lie behind the pointer array. On a leaf other than page 1 with 10 cells, an offset
        // below 8 + 20 = 28 is damage. Zero can stand for failure because it is below that limit
        // on any page.
        if (offset < header + HeaderSize() + 2 * std::size_t{cells} || offset >= usable) return 0;
        return offset;
    }
};

class TableReader {
public:
    TableReader(Database& db, StorePageReader::Result& result) : mDb(db), mResult(result) {}

    // The root page of our table from the schema on page 1, or 0.
    std::uint32_t FindRoot(bool& definitionMatches) {
        std::uint32_t root = 0;
        std::set<std::uint32_t> seen;
        // Schema rows hold type, name, table name, root page and SQL text, in that order, and
        // their tree starts at page 1. The columns are views into a buffer that lasts for this
        // call, so nothing of them is kept.
        WalkTable(1, 0, seen, [&](const std::vector<Column>& row) {
            if (row.size() < 5 || row[0].kind != Column::Kind::Text || row[1].kind != Column::Kind::Text) return;
            if (row[0].bytes != "table" || row[1].bytes != "prefs") return;
            if (row[3].kind == Column::Kind::Integer && row[3].integer > 0 &&
                row[3].integer <= static_cast<std::int64_t>(mDb.PageCount())) {
                root = static_cast<std::uint32_t>(row[3].integer);
            }
            // Searched for rather than compared whole, since the stored SQL has text in front of
            // the definition.
            if (row[4].kind == Column::Kind::Text && row[4].bytes.find(store_format::kTableDefinition) !=
                                                         std::string_view::npos) {
                definitionMatches = true;
            }
        });
        return root;
    }

    // Every row under the index tree at `root`.
    void WalkIndex(std::uint32_t root, std::map<std::string, engine::PrefValue>& rows) {
        // A table made WITHOUT ROWID is stored as an index tree, with the whole row in each cell's
        // record.
        WalkIndexPage(root, 0, rows, false);
    }

    // Pages of the table the tree did not reach (and that are not free): a
    // damaged parent leaves its children unreachable, not unreadable.
    void ScanStrays(std::map<std::string, engine::PrefValue>& rows) {
        const std::set<std::uint32_t> free = FreePages();
        for (std::uint32_t n = 2; n <= mDb.PageCount(); ++n) {
            if (mVisited.count(n) || free.count(n)) continue;
            auto view = PageView::Of(mDb.Page(n), n, mDb.Usable());
            // Interior pages count too, because their cells hold rows. Their children are not
            // followed, since this loop comes to each page by number.
            if (!view || (view->type != kIndexLeaf && view->type != kIndexInterior)) continue;
            std::map<std::string, engine::PrefValue> found;
            ReadIndexCells(*view, n, found, nullptr);
            // The emplace keeps a value that is already there, so the tree wins over a stray page,
            // and among strays the lower page number wins. Only keys that were missing are
            // counted.
            for (auto& [key, value] : found) {
                if (rows.emplace(key, std::move(value)).second) ++mResult.strayRows;
            }
        }
    }

private:
    struct Payload {
        Bytes bytes;
        bool complete = false;
    };

    // The payload of a cell starting at `at` with `size` bytes in all; the
    // local part is on the page, the rest in its overflow chain.
    Payload ReadPayload(const unsigned char* page, std::size_t at, std::uint64_t size, bool tableLeaf) {
        Payload payload;
        const std::uint32_t u = mDb.Usable();
        // These limits come from the file format and must match it exactly, or the overflow
        // pointer is read from the wrong place. For an index page of 4096 bytes maxLocal is 1025 -
        // 23 = 1002 and minLocal is 512 - 23 = 489.
        const std::uint64_t maxLocal = tableLeaf ? u - 35 : ((u - 12) * 64 / 255) - 23;
        const std::uint64_t minLocal = ((u - 12) * 32 / 255) - 23;
        std::uint64_t local = size;
        if (size > maxLocal) {
            // Keeps enough on the page to fill the last overflow page, if that fits. With those
            // limits, 5000 bytes give 489 + 4511 % 4092 = 908 kept and one full overflow page of
            // 4092; 3000 bytes give 3000, which is over 1002, so 489 are kept.
            const std::uint64_t k = minLocal + ((size - minLocal) % (u - 4));
            local = k <= maxLocal ? k : minLocal;
        }
        // A damaged size is refused here, before it can drive an allocation or a long walk through
        // the chain.
        if (size > StorePageReader::kLargestFile || at + local > u) return payload;
        payload.bytes.assign(reinterpret_cast<const char*>(page + at), static_cast<std::size_t>(local));
        if (local == size) {
            payload.complete = true;
            return payload;
        }
        if (at + local + 4 > u) return payload;
        std::uint32_t next = Be32(page + at + local);
        std::set<std::uint32_t> chain;
        while (payload.bytes.size() < size) {
            const unsigned char* overflow = mDb.Page(next);
            // Ends the chain at a page that does not exist or was already used in it. The payload
            // then stays incomplete, and the callers drop it.
            if (!overflow || !chain.insert(next).second) return payload;
            // Claims the page, so that ScanStrays does not take overflow content for a page of the
            // table.
            mVisited.insert(next);
            // The first four bytes of an overflow page name the next one, which leaves u - 4 for
            // content.
            const std::size_t take = std::min<std::uint64_t>(u - 4, size - payload.bytes.size());
            payload.bytes.append(reinterpret_cast<const char*>(overflow + 4), take);
            next = Be32(overflow);
        }
        payload.complete = true;
        return payload;
    }

    // The columns of a record, or none when its header does not add up.
    static std::optional<std::vector<Column>> ParseRecord(const Bytes& record) {
        const auto* begin = reinterpret_cast<const unsigned char*>(record.data());
        const auto* end = begin + record.size();
        std::uint64_t headerSize = 0;
        std::size_t used = Varint(begin, end, headerSize);
        // The header size counts its own varint, so it cannot be smaller than the bytes just used.
        if (used == 0 || headerSize < used || headerSize > record.size()) return std::nullopt;
        std::vector<std::uint64_t> serials;
        const auto* p = begin + used;
        // For a 5-letter key and two one-byte integers the header is 04 17 01 01: its size of 4,
        // then serials 23, 1 and 1. The body that follows is 5 + 1 + 1 = 7 bytes.
        while (p < begin + headerSize) {
            std::uint64_t serial = 0;
            const std::size_t n = Varint(p, begin + headerSize, serial);
            if (n == 0) return std::nullopt;
            serials.push_back(serial);
            p += n;
        }
        std::vector<Column> columns;
        const auto* body = begin + headerSize;
        for (std::uint64_t serial : serials) {
            Column column;
            std::size_t size = 0;
            if (serial == 0) {
                column.kind = Column::Kind::Null;
            } else if (serial <= 6 || serial == 8 || serial == 9) {
                // Indexed by serial type; the widths are not regular, as 5 means six bytes and 6
                // means eight.
                static constexpr std::size_t kIntSizes[] = {0, 1, 2, 3, 4, 6, 8};
                column.kind = Column::Kind::Integer;
                if (serial == 8 || serial == 9) {
                    // These two serials are the constants 0 and 1 and take no bytes in the body.
                    column.integer = serial == 9 ? 1 : 0;
                } else {
                    size = kIntSizes[serial];
                    if (body + size > end) return std::nullopt;
                    std::uint64_t bits = 0;
                    for (std::size_t i = 0; i < size; ++i) bits = (bits << 8) | body[i];
                    // Sign-extend from the stored width.
                    const unsigned shift = static_cast<unsigned>(64 - 8 * size);
                    // The size is at least 1 here, so the shift is at most 56. A single byte 0xfe
                    // is moved to the top and back, and comes out as -2.
                    column.integer = static_cast<std::int64_t>(bits << shift) >> shift;
                }
            } else if (serial == 7) {
                size = 8;
                if (body + size > end) return std::nullopt;
                std::uint64_t bits = 0;
                for (std::size_t i = 0; i < 8; ++i) bits = (bits << 8) | body[i];
                column.kind = Column::Kind::Real;
                std::memcpy(&column.real, &bits, sizeof bits);
            } else if (serial >= 12) {
                // Even serials are blobs and odd ones text, and the division drops the odd bit: 22
                // is a blob of 5 bytes, 23 a text of 5.
                size = static_cast<std::size_t>((serial - 12) / 2);
                // Compares with what is left instead of adding to the pointer, because a damaged
                // size could carry the sum past the address range.
                if (static_cast<std::size_t>(end - body) < size) return std::nullopt;
                column.kind = serial % 2 == 0 ? Column::Kind::Blob : Column::Kind::Text;
                column.bytes = std::string_view(reinterpret_cast<const char*>(body), size);
            } else {
                return std::nullopt;  // 10 and 11 are reserved
            }
            body += size;
            columns.push_back(column);
        }
        // Leftover bytes mean the header and body disagree, so no column of the record is
        // believed.
        if (body != end) return std::nullopt;
        return columns;
    }

    template <typename OnRow>
    void WalkTable(std::uint32_t n, int depth, std::set<std::uint32_t>& seen, OnRow&& onRow) {
        // The set stops loops between pages. It is separate from mVisited, which is for the pages
        // of the preference table and overflow pages.
        if (depth > kMaxDepth || !seen.insert(n).second) return;
        auto view = PageView::Of(mDb.Page(n), n, mDb.Usable());
        if (!view || (view->type != kTableLeaf && view->type != kTableInterior)) {
            mDb.Note("the schema page " + std::to_string(n) + " cannot be read");
            return;
        }
        const auto* end = view->data + view->usable;
        for (unsigned i = 0; i < view->cells; ++i) {
            const std::size_t at = view->Cell(i);
            if (at == 0) continue;
            if (view->type == kTableInterior) {
                // Interior cells of a table tree hold a child page and a rowid but no row, so only
                // the child is followed.
                if (at + 4 <= view->usable) WalkTable(Be32(view->data + at), depth + 1, seen, onRow);
                continue;
            }
            std::uint64_t size = 0, rowid = 0;
            std::size_t used = Varint(view->data + at, end, size);
            if (used == 0) continue;
            // The rowid is read just to step over it; the payload starts behind it.
            const std::size_t more = Varint(view->data + at + used, end, rowid);
            if (more == 0) continue;
            Payload payload = ReadPayload(view->data, at + used + more, size, true);
            if (!payload.complete) continue;
            if (auto row = ParseRecord(payload.bytes)) onRow(*row);
        }
        if (view->type == kTableInterior) WalkTable(view->RightChild(), depth + 1, seen, onRow);
    }

    void WalkIndexPage(std::uint32_t n, int depth, std::map<std::string, engine::PrefValue>& rows, bool) {
        if (depth > kMaxDepth) {
            mDb.Note("the table is deeper than any store of ours");
            return;
        }
        // Marked before the page is read, so a loop in the tree ends here and ScanStrays does not
        // come back to the page, even if it proves unreadable.
        if (!mVisited.insert(n).second) {
            mDb.Note("page " + std::to_string(n) + " is reached twice");
            return;
        }
        auto view = PageView::Of(mDb.Page(n), n, mDb.Usable());
        if (!view || (view->type != kIndexLeaf && view->type != kIndexInterior)) {
            // A page the tree leads to is one of the table's: with its type
            // byte damaged, it is read as whichever kind its cells make sense as.
            view = GuessIndexPage(n);
            if (!view) {
                ++mResult.badPages;
                mDb.Note("page " + std::to_string(n) + " of the table cannot be read");
                return;
            }
            mDb.Note("page " + std::to_string(n) + " has a damaged type");
        }
        std::vector<std::uint32_t> children;
        // This page's rows are taken before those of its children, and the first value for a key
        // stays, so a duplicate further down is ignored.
        ReadIndexCells(*view, n, rows, view->type == kIndexInterior ? &children : nullptr);
        // The right child is in the page header and not in a cell, so it has to be added by hand
        // or the last subtree would be lost.
        if (view->type == kIndexInterior) children.push_back(view->RightChild());
        for (std::uint32_t child : children) WalkIndexPage(child, depth + 1, rows, false);
    }

    // Page n read as a leaf and as an interior page of the table: the reading
    // with more cells that hold a row of ours, or none when neither has any.
    std::optional<PageView> GuessIndexPage(std::uint32_t n) {
        std::optional<PageView> best;
        std::size_t bestRows = 0;
        // The leaf reading comes first and must be beaten outright, so a tie stays with it. If
        // neither reading finds a row, `best` stays empty and the caller counts the page as bad.
        for (std::uint8_t type : {kIndexLeaf, kIndexInterior}) {
            auto view = PageView::Of(mDb.Page(n), n, mDb.Usable(), type);
            if (!view) continue;
            std::map<std::string, engine::PrefValue> found;
            ReadIndexCells(*view, n, found, nullptr, true);
            if (found.size() > bestRows) {
                best = view;
                bestRows = found.size();
            }
        }
        return best;
    }

    // The rows of one index page (interior cells hold rows too); the left
    // children of an interior page go to `children`.
    // `quiet`: a trial reading, which notes nothing and decodes without logging.
    void ReadIndexCells(const PageView& view, std::uint32_t n, std::map<std::string, engine::PrefValue>& rows,
                        std::vector<std::uint32_t>* children, bool quiet = false) {
        const auto* end = view.data + view.usable;
        bool bad = false;
        for (unsigned i = 0; i < view.cells; ++i) {
            std::size_t at = view.Cell(i);
            if (at == 0) {
                bad = true;
                continue;
            }
            if (view.type == kIndexInterior) {
                if (at + 4 > view.usable) {
                    bad = true;
                    continue;
                }
                // The child is taken before the row is checked, so a damaged row does not cost the
                // subtree to its left.
                if (children) children->push_back(Be32(view.data + at));
                at += 4;
            }
            std::uint64_t size = 0;
            const std::size_t used = Varint(view.data + at, end, size);
            if (used == 0) {
                bad = true;
                continue;
            }
            Payload payload = ReadPayload(view.data, at + used, size, false);
            std::optional<std::vector<Column>> record;
            if (payload.complete) record = ParseRecord(payload.bytes);
            // A row of the table has exactly three columns: key, type and value. Anything else is
            // counted as a bad cell.
            if (!record || record->size() != 3 || (*record)[0].kind != Column::Kind::Text) {
                bad = true;
                continue;
            }
            const std::string key((*record)[0].bytes);
            if (rows.count(key)) continue;
            if (quiet) {
                // Only whether it is a row of ours: a key and an integer type code.
                if ((*record)[1].kind == Column::Kind::Integer) rows.emplace(key, 0);
                continue;
            }
            // A row that Decode refuses leaves its key absent, so a good copy found later, for
            // instance on a stray page, can still fill it.
            if (auto value = store_format::Decode(key, (*record)[1], (*record)[2])) rows.emplace(key, *value);
        }
        if (bad && !quiet) mDb.Note("page " + std::to_string(n) + " has cells that cannot be read");
    }

    // The freelist's pages: they may hold rows deleted long ago.
    std::set<std::uint32_t> FreePages() {
        std::set<std::uint32_t> free;
        const unsigned char* header = mDb.Header();
        if (!header) return free;
        std::uint32_t trunk = Be32(header + 32);
        const std::uint32_t u = mDb.Usable();
        // The size limit and the failed insert below both end a freelist that loops back on
        // itself.
        while (trunk != 0 && free.size() <= mDb.PageCount()) {
            const unsigned char* page = mDb.Page(trunk);
            if (!page || !free.insert(trunk).second) break;
            const std::uint32_t leaves = Be32(page + 4);
            // The count comes from the page and may be damaged, so the page's end limits it as
            // well: 4096 bytes hold at most 1022 entries after the first 8 bytes.
            for (std::uint32_t i = 0; i < leaves && 8 + 4 * std::size_t{i} + 4 <= u; ++i) {
                free.insert(Be32(page + 8 + 4 * i));
            }
            trunk = Be32(page);
        }
        return free;
    }

    Database& mDb;
    StorePageReader::Result& mResult;
    // Tree and overflow pages already claimed; it guards the walk against loops and tells
    // ScanStrays what to leave out.
    std::set<std::uint32_t> mVisited;
};

}  // namespace

StorePageReader::Result StorePageReader::Read(const fs::path& file, Mode mode) {
    Result result;
    std::string problem;
    std::optional<Bytes> bytes = ReadWhole(file, problem);
    if (!bytes) {
        result.problem = "the file " + problem;
        return result;
    }
    fs::path walPath = file;
    // Appends to the file name itself, without a separator: prefs.db becomes prefs.db-wal.
    walPath += "-wal";
    std::optional<Bytes> wal;
    std::error_code ec;
    if (fs::exists(walPath, ec)) {
        wal = ReadWhole(walPath, problem);
        // Gives up instead of reading the main file alone, which could pass off older values as
        // the latest save.
        if (!wal) {
            result.problem = "the -wal " + problem;
            return result;
        }
    }
    // Means that the bytes could be loaded, not that they are undamaged; the problem text may
    // still be set below.
    result.readable = true;

    Database db(std::move(*bytes), std::move(wal), result);
    if (!db.Prepare()) {
        db.Note("holds no page");
        return result;
    }
    const unsigned char* header = db.Header();
    bool definitionMatches = false;
    TableReader reader(db, result);
    const std::uint32_t root = reader.FindRoot(definitionMatches);
    // Either sign is enough: the id in the header survives a damaged schema, and the table
    // definition survives a damaged header.
    const bool ourId = header && static_cast<std::int32_t>(Be32(header + 68)) == store_format::kApplicationId;
    result.ours = ourId || definitionMatches;
    if (!result.ours) {
        db.Note("is not a store of ours");
        return result;
    }

    std::map<std::string, engine::PrefValue> rows;
    if (root != 0) {
        reader.WalkIndex(root, rows);
    } else {
        db.Note("the table's root cannot be found");
    }
    // This also works without a root: the walk has then visited no tree page, so the scan tries
    // each index page that is not free.
    if (mode == Mode::Salvage) reader.ScanStrays(rows);
    result.rows.reserve(rows.size());
    // The map is sorted by key, so the rows come out in byte order of their keys.
    for (auto& [key, value] : rows) result.rows.emplace_back(key, std::move(value));
    return result;
}

}  // namespace platform
