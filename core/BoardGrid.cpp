/*
 * Indexes board tiles by cell so that cover tests read a few short lists. CellOf decides which
 * positions qualify, Add and Remove keep lists and count in step, and IsCovered reads them through
 * At. A tile without a cell marks the grid invalid until the next Clear or Rebuild.
 */
#include "core/BoardGrid.hpp"

#include <cmath>

bool BoardGrid::CellOf(engine::Vector2 pos, int& row, int& col) {
    float r = std::round(pos.x), c = std::round(pos.y);
    if (std::fabs(pos.x - r) > 1e-6f || std::fabs(pos.y - c) > 1e-6f) return false;
    // Accepts 0 to 10 while the array spans -1 to 11, so a neighbour one step away still has a
    // slot.
    if (r < kLow + 1 || r > kLow + kSize - 2 || c < kLow + 1 || c > kLow + kSize - 2) return false;
    row = static_cast<int>(r);
    col = static_cast<int>(c);
    return true;
}

void BoardGrid::Clear() {
    for (auto& cell : mCells) cell.clear();
    mCount = 0;
    mValid = true;
}

void BoardGrid::Rebuild(const BlockList& board) {
    Clear();
    for (const auto& tile : board) Add(tile);
}

void BoardGrid::Add(const std::shared_ptr<BlockCell>& tile) {
    int row = 0, col = 0;
    if (!tile->GridCell(row, col)) {
        mValid = false;
        return;
    }
    // Clear does not reset mArrivals, so numbers keep rising across rebuilds.
    mCells[Slot(row, col)].push_back(Entry{tile, ++mArrivals, tile->SheetNumber()});
    ++mCount;
}

void BoardGrid::Remove(const BlockCell* tile) {
    int row = 0, col = 0;
    if (!tile->GridCell(row, col)) return;
    auto& cell = mCells[Slot(row, col)];
    for (auto it = cell.begin(); it != cell.end(); ++it) {
        if (it->tile.get() == tile) {
            // Erasing in place, rather than swapping with the last entry, preserves arrival order.
            cell.erase(it);
            --mCount;
            return;
        }
    }
}

std::span<const BoardGrid::Entry> BoardGrid::At(int row, int col) const {
    if (row < kLow || row >= kLow + kSize || col < kLow || col >= kLow + kSize) return {};
    return mCells[Slot(row, col)];
}

bool BoardGrid::IsCovered(int sheet, int row, int col) const {
    const int parity = sheet % 2;
    for (const Entry& e : At(row, col)) {
        if (e.sheet > sheet) return true;
    }
    // The same neighbours as BlockCell::IsCovered, for the other parity only.
    static constexpr int kOddOffsets[3][2] = {{0, 1}, {1, 1}, {1, 0}};
    // A sheet 2 tile at (4, 4) is covered by a sheet 3 tile at (3, 4), but not by a sheet 4 tile
    // there.
    static constexpr int kEvenOffsets[3][2] = {{-1, 0}, {-1, -1}, {0, -1}};
    const auto& offsets = parity != 0 ? kOddOffsets : kEvenOffsets;
    for (const auto& offset : offsets) {
        for (const Entry& e : At(row + offset[0], col + offset[1])) {
            if (e.sheet > sheet && e.sheet % 2 != parity) return true;
        }
    }
    return false;
}
