/*
 * Shows the deck's tiles slot by slot and bridges the time between a move in the rules and the
 * landing of its tile. MakeASet works out the row as it will be after the move, queues it in
 * mSetedBlocks and returns a slot position for the flight. On landing, AddBlockFromPuzzle finds
 * that arrangement and Apply writes it to the slots, so MakeASet has to come first. RemoveBlocks
 * takes both steps itself for tiles going back.
 */
#include "core/UIDeck.hpp"

#include <algorithm>

#include "core/DeckManager.hpp"
#include "core/GUIDeckSlot.hpp"
#include "core/GamePlayManager.hpp"
#include "core/UIBlock.hpp"
#include "core/UIGamePanel.hpp"
#include "engine/Log.hpp"
#include "engine/ui/Animator.hpp"
#include "engine/ui/Components.hpp"
#include "engine/ui/UiTree.hpp"
#include "presentation/FxManager.hpp"
#include "presentation/SoundManager.hpp"
#include "ui/Choreography.hpp"
#include "ui/UIDropItem.hpp"
#include "ui/UIItemDropedManager.hpp"

using engine::Log;
using engine::Vector2;
using State = BlockCell::State;

// Start, Reset and MakeASet all come through here, so the slots are ready even before Start; the
// flag keeps them from being initialized twice.
void UIDeck::CollectSlots() {
    if (mCollected) return;
    mCollected = true;
    engine::ui::FindAllInChildren(gameObject(), mSlots);
    for (GUIDeckSlot* slot : mSlots) slot->Initialize();
}

void UIDeck::Start() {
    CollectSlots();
    ClearAndReset();
    mDealShown = CurrentDeal();
    // A new deal empties the row, at the first state event after it: a start
    // announces Game before Initialize, and a handler ahead of this one may
    // already have acted on the new level (opened the extra slot, say). The
    // capacity is read now, not assumed from the event.
    mGameState = GamePlayManager::OnGameStateChanged.Subscribe([this](StateOfGame, StateOfGame) {
        if (CurrentDeal() == mDealShown) return;
        mDealShown = CurrentDeal();
        ClearAndReset();
    });
    mDeckUnlock = DeckManager::OnDeckUnlock.Subscribe([this] {
        for (GUIDeckSlot* slot : mSlots) slot->SetLock(false);
    });
}

void UIDeck::Shake() {
    if (!mShake) {
        mShake = &gameObject().AddComponentWith<engine::ui::Animator>(
            [](engine::ui::Animator& a) { static_cast<engine::ui::AnimatorSettings&>(a) = choreography::Shake(); });
    }
    mShake->SetTrigger("shake");
}

// Compares counts, not tiles: three filled slots for four tiles in the rules gives false. More
// filled slots than tiles counts as whole, and so does having no rules engine.
bool UIDeck::ShowsWholeDeck() const {
    auto* play = GamePlayManager::Instance();
    if (!play) return true;
    const auto shown = std::count_if(mSlots.begin(), mSlots.end(), [](const GUIDeckSlot* slot) {
        return slot->CurrentBlock() != nullptr;
    });
    return static_cast<std::size_t>(shown) >= play->GetBlocks(BlockCell::State::InDeck).size();
}

std::uint64_t UIDeck::CurrentDeal() {
    const auto* play = GamePlayManager::Instance();
    return play ? play->DealNumber() : 0;
}

void UIDeck::ClearAndReset() {
    Reset(GamePlayManager::DeckSlotNumber());
}

// Slots from slotNumber on are locked: with 7, indexes 0 to 6 are open. Once the queue is cleared,
// a tile still in flight finds nothing to apply when it lands.
void UIDeck::Reset(int slotNumber) {
    CollectSlots();
    for (std::size_t i = 0; i < mSlots.size(); ++i) {
        const int index = static_cast<int>(i);
        mSlots[i]->ResetAndSetLock(index >= slotNumber, index);
    }
    mSetedBlocks.clear();
}

Vector2 UIDeck::SlotPosition(int index) const {
    if (mSlots.empty()) return UIDropItem::WorldCenter(gameObject());
    index = std::clamp(index, 0, static_cast<int>(mSlots.size()) - 1);
    return UIDropItem::WorldCenter(mSlots[static_cast<std::size_t>(index)]->gameObject());
}

Vector2 UIDeck::SlotSize() const {
    if (mSlots.empty()) return {110, 110};
    const auto* slot = mSlots.front();
    // The tile's face inside the slot, which is what flies.
    const engine::GameObject& node = slot->Icon ? slot->Icon->gameObject() : slot->gameObject();
    auto* rect = node.GetComponent<engine::ui::RectTransform>();
    if (!rect) return {110, 110};
    const auto box = rect->WorldRect();
    return {box.width, box.height};
}

// Ids 5, 3, 5, 7, 3 come back as 5, 5, 3, 3, 7. Tiles of one id keep their order, so a tile pushed
// last ends its group.
BlockList UIDeck::Regroup(const BlockList& tiles) {
    std::vector<int> ids;
    for (const auto& tile : tiles) {
        if (std::find(ids.begin(), ids.end(), tile->Id()) == ids.end()) ids.push_back(tile->Id());
    }
    BlockList grouped;
    grouped.reserve(tiles.size());
    for (int id : ids) {
        for (const auto& tile : tiles) {
            if (tile->Id() == id) grouped.push_back(tile);
        }
    }
    return grouped;
}

Vector2 UIDeck::MakeASet(const std::shared_ptr<BlockCell>& cell, bool isAdding) {
    CollectSlots();
    BlockList list;
    // Build on the newest queued arrangement, since the slots lag behind while tiles fly. The
    // slots themselves are read only when nothing is queued.
    if (mSetedBlocks.empty()) {
        for (GUIDeckSlot* slot : mSlots) {
            if (slot->CurrentBlock()) list.push_back(slot->CurrentBlock());
        }
    } else {
        list = mSetedBlocks.back().Remaining();
    }
    int index = 0;
    if (isAdding) {
        list.push_back(cell);
        list = Regroup(list);
        // Adding id 5 to 5, 3, 7 gives 5, 5, 3, 7 and index 1, so the tile flies to the second
        // slot, not to the end.
        index = static_cast<int>(std::find(list.begin(), list.end(), cell) - list.begin());
    } else {
        auto it = std::find(list.begin(), list.end(), cell);
        if (it != list.end()) {
            index = static_cast<int>(it - list.begin());
            list.erase(it);
        }
    }
    BlockList solved;
    for (const auto& tile : list) {
        // The rules have already made the move, so matched tiles have lost the InDeck state while
        // this list still holds them. That difference marks them as solved.
        if (tile->Id() == cell->Id() && tile->CurrentState() != State::InDeck) solved.push_back(tile);
    }
    if (solved.size() < 3) solved.clear();
    // The list still includes the solved tiles, so index is the new tile's place beside its group
    // before the group vanishes.
    mSetedBlocks.emplace_back(cell, std::move(list), std::move(solved));
    return SlotPosition(index);
}

void UIDeck::AddBlockFromPuzzle(const std::shared_ptr<BlockCell>& cell) {
    for (std::size_t i = mSetedBlocks.size(); i-- > 0;) {
        if (mSetedBlocks[i].RequestedCell() == cell) {
            Apply(i);
            return;
        }
    }
}

void UIDeck::Apply(std::size_t index) {
    // Moved out first because the erase below destroys the entry. With index 2 of four, entries 0
    // to 2 go and one stays; tiles of the dropped older entries find nothing to apply when they
    // land.
    DeckBlocksData arrangement = std::move(mSetedBlocks[index]);
    // Older arrangements are built into this one; one applied later would
    // show the row as it was before this move.
    mSetedBlocks.erase(mSetedBlocks.begin(), mSetedBlocks.begin() + static_cast<std::ptrdiff_t>(index) + 1);
    const BlockList& reserved = arrangement.reservedBlocks();
    if (arrangement.HasSolved()) {
        if (auto* sound = SoundManager::Instance()) sound->Play(sound->MatchSound);
        auto* fx = FxManager::Instance();
        const Vector2 size = SlotSize();
        for (const auto& tile : arrangement.SolvedBlocks()) {
            // Looked up in the row as it was before the match is taken out, so each burst appears
            // at its own tile's slot.
            const int at = static_cast<int>(std::find(reserved.begin(), reserved.end(), tile) - reserved.begin());
            if (fx) fx->GenerateDestroyingBlock(tile, SlotPosition(at), size);
        }
    }
    const BlockList rest = arrangement.Remaining();
    // Tiles already in the row glide from their old slot to the new one.
    std::vector<Vector2> was(rest.size());
    std::vector<bool> moved(rest.size(), false);
    // The old places must be read before the SetBlock loop overwrites them. A tile that keeps its
    // slot is not marked and does not slide.
    for (std::size_t i = 0; i < rest.size() && i < mSlots.size(); ++i) {
        for (std::size_t j = 0; j < mSlots.size(); ++j) {
            if (j != i && mSlots[j]->CurrentBlock() == rest[i]) {
                was[i] = SlotPosition(static_cast<int>(j));
                moved[i] = true;
                break;
            }
        }
    }
    for (std::size_t i = 0; i < mSlots.size(); ++i) mSlots[i]->SetBlock(i < rest.size() ? rest[i] : nullptr);
    for (std::size_t i = 0; i < rest.size() && i < mSlots.size(); ++i) {
        if (!moved[i]) continue;
        const Vector2 now = SlotPosition(static_cast<int>(i));
        // The offset is old minus new: going from x 600 to x 270, the tile starts 330 to the
        // right.
        mSlots[i]->SlideFrom({was[i].x - now.x, was[i].y - now.y});
    }
    if (rest.size() > mSlots.size()) {
        Log::Error("the deck row has " + std::to_string(mSlots.size()) + " slots for " + std::to_string(rest.size()) +
                   " tiles; the last are not shown");
    }
}

void UIDeck::RemoveBlocks(const BlockList& blocks) {
    auto* panel = UIGamePanel::Instance();
    auto* drops = UIItemDropedManager::Instance();
    for (const auto& tile : blocks) {
        if (!tile) continue;
        // Taken before Apply closes the gap, so the flight starts where the tile was in the row.
        const Vector2 from = MakeASet(tile, false);
        UIBlock* view = panel ? panel->GetCell(*tile) : nullptr;
        auto back = [tile] {
            if (auto* p = UIGamePanel::Instance()) p->AddBlock(tile);
        };
        if (view && drops) {
            const Vector2 to = UIDropItem::WorldCenter(view->gameObject());
            drops->DropCell(tile, {from.x, from.y, 0}, {to.x, to.y, 0}, SlotSize(), back);
        } else {
            back();
        }
        if (auto* fx = FxManager::Instance()) fx->GenerateExplodEffect(fx->AtWorld(from));
        for (std::size_t i = 0; i < mSetedBlocks.size(); ++i) {
            if (mSetedBlocks[i].RequestedCell() == tile) {
                Apply(i);
                break;
            }
        }
    }
}
