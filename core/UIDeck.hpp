#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "core/BlockCell.hpp"
#include "core/DeckBlocksData.hpp"
#include "engine/Event.hpp"
#include "engine/Math.hpp"
#include "engine/Object.hpp"

class GUIDeckSlot;
namespace engine::ui {
class Animator;
}

// The deck row. A move happens in the rules at once while its flight takes a
// moment, so each move queues the arrangement the row shows when that tile
// lands; arrangements chain, so quick taps land in their grouped places.
// Positions are reference-space points.
class UIDeck : public engine::Behaviour, public engine::Singleton<UIDeck> {
public:
    const std::vector<DeckBlocksData>& SetedBlocks() const { return mSetedBlocks; }
    const std::vector<GUIDeckSlot*>& Slots() const { return mSlots; }

    engine::Vector2 GetNextPosition(const std::shared_ptr<BlockCell>& cell) { return MakeASet(cell, true); }
    void AddBlockFromPuzzle(const std::shared_ptr<BlockCell>& cell);
    void RemoveBlocks(const BlockList& blocks);
    void ClearAndReset();
    // The row shakes once (a full deck that lost the level, say).
    void Shake();
    // Every tile the rules hold in the deck has landed in its slot.
    bool ShowsWholeDeck() const;

    // The centre of slot index (the last slot for an index past the row).
    engine::Vector2 SlotPosition(int index) const;
    engine::Vector2 SlotSize() const;

    // The row after adding a tile: ids grouped in order of first appearance.
    static BlockList Regroup(const BlockList& tiles);

protected:
    void Start() override;

private:
    friend class UIBlock;
    friend class UIGamePanel;
    void CollectSlots();
    engine::Vector2 MakeASet(const std::shared_ptr<BlockCell>& cell, bool isAdding);
    void Apply(std::size_t index);
    void Reset(int slotNumber);
    static std::uint64_t CurrentDeal();

    std::vector<DeckBlocksData> mSetedBlocks;
    std::vector<GUIDeckSlot*> mSlots;
    engine::ui::Animator* mShake = nullptr;
    bool mCollected = false;
    std::uint64_t mDealShown = 0;  // the deal the row was last emptied for
    engine::Subscription mGameState;
    engine::Subscription mDeckUnlock;
};
