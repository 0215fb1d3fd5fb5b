#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "core/BlockCell.hpp"

// The board tiles by grid cell, kept in step with the board bucket by every
// move, so the cover rule looks at four cells and the re-evaluation at nine
// instead of scanning the whole board. Within a cell tiles keep the order in
// which they reached the board, which is the bucket's order.
class BoardGrid {
public:
    struct Entry {
        std::shared_ptr<BlockCell> tile;
        std::uint64_t arrival;  // increases along the board bucket
        int sheet;
    };

    void Clear();
    // Rebuilds from the board bucket, in its order.
    void Rebuild(const BlockList& board);
    void Add(const std::shared_ptr<BlockCell>& tile);
    void Remove(const BlockCell* tile);
    // Whether the grid holds exactly the board's tiles: false once a tile off
    // the whole-number grid was added, or when the board changed behind its back.
    bool Matches(std::size_t boardSize) const { return mValid && mCount == boardSize; }

    // Board tiles at (row, col) in bucket order; empty outside the grid.
    std::span<const Entry> At(int row, int col) const;
    // The cover rule for a tile at a whole-number cell.
    bool IsCovered(int sheet, int row, int col) const;

    // The whole-number cell of a position, when it has one.
    static bool CellOf(engine::Vector2 pos, int& row, int& col);

private:
    // Rows and columns 1..9 plus the neighbours of the border cells.
    static constexpr int kLow = -1;
    static constexpr int kSize = 13;
    static std::size_t Slot(int row, int col) { return static_cast<std::size_t>((row - kLow) * kSize + (col - kLow)); }

    std::array<std::vector<Entry>, kSize * kSize> mCells;
    std::size_t mCount = 0;
    std::uint64_t mArrivals = 0;
    bool mValid = true;
};
