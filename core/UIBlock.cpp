/*
 * Shows a board tile in a grid cell and sends it to the deck when tapped. MakeAvailable fills the
 * view and follows the tile's touchable state. On_Click checks the tile and the level, moves the
 * tile to the deck state and calls GoToDeck, which reserves a slot, empties the view and starts
 * the flight. The deck receives the tile when the flight lands, or at once if nothing can fly it.
 */
#include "core/UIBlock.hpp"

#include "core/GamePlayManager.hpp"
#include "core/UIDeck.hpp"
#include "engine/Log.hpp"
#include "engine/ui/Animator.hpp"
#include "engine/ui/Components.hpp"
#include "presentation/FxManager.hpp"
#include "presentation/SoundManager.hpp"
#include "ui/Choreography.hpp"
#include "ui/UIDropItem.hpp"
#include "ui/UIItemDropedManager.hpp"
#include "ui/ScreenNodes.hpp"

using engine::Log;
using engine::ui::Image;
using State = BlockCell::State;

void UIBlock::FindParts() {
    if (mBound) return;
    // Set before the search, so a view without an Icon logs its error once and is not searched
    // again.
    mBound = true;
    if (!Icon) {
        if (auto* node = gameObject().FindChild("Icon")) Icon = node->GetComponent<Image>();
    }
    if (!Icon) {
        Log::Error("tile view " + gameObject().name() + " has no Icon; it cannot show a tile");
        return;
    }
    auto* button = Icon->gameObject().GetComponent<engine::ui::Button>();
    if (!button) button = &Icon->gameObject().AddComponent<engine::ui::Button>();
    // Replaces what a copy brought from its template, which pointed at the template.
    button->onClick = {[this] { On_Click(); }};
}

void UIBlock::SetBasicAndPositions(engine::Vector2 pos) {
    FindParts();
    Position = pos;
    if (Icon) Icon->gameObject().SetActive(false);
}

void UIBlock::MakeAvailable(const std::shared_ptr<BlockCell>& block) {
    FindParts();
    // Dropped before the tile changes, so the previous tile can no longer recolour this view.
    mTouchability.Reset();
    Cell = block;
    if (!block || !Icon) return;
    Icon->picture = block->IdIcon();
    Icon->gameObject().SetActive(true);
    mTouchability = block->OnBlockTouchablityChange.Subscribe([this](bool touchable) { SetTouchable(touchable); });
    // The subscription reports later changes; the colour for the present state has to be set here.
    SetTouchable(block->IsTouchAbleInPuzzle());
}

void UIBlock::Clear() {
    FindParts();
    mTouchability.Reset();
    Cell.reset();
    if (Icon) Icon->gameObject().SetActive(false);
}

void UIBlock::SetTouchable(bool touchable) {
    if (Icon) Icon->color = touchable ? kTouchable : kCovered;
}

void UIBlock::On_Click() {
    auto* game = GamePlayManager::Instance();
    if (!Cell || !game) return;
    if (Cell->CurrentState() != State::InPuzzle) return;
    // Only a level in play takes tiles: after a loss the deck is full, and a
    // tile taken then would have no slot to land in.
    if (game->GameState() != StateOfGame::Game) return;
    if (!Cell->IsTouchAbleInPuzzle()) {
        // A covered tile keeps its state and place; the tap gets just the shake and the sound.
        Refuse();
        return;
    }
    // Keeps hold of the tapped tile, since listeners of the state change below may replace Cell.
    std::shared_ptr<BlockCell> tile = Cell;
    game->ChangeBlockState(tile, State::InDeck);
    if (auto* fx = FxManager::Instance()) fx->GenerateCellEffect(this);
    // A listener of the move may have refilled this view; the flight is the tapped tile's.
    if (Cell != tile) MakeAvailable(tile);
    GoToDeck();
}

void UIBlock::Refuse() {
    // The animator is looked up or added at the first refusal and reused after that.
    if (Icon && !mShake) mShake = Icon->gameObject().GetComponent<engine::ui::Animator>();
    if (Icon && !mShake) {
        mShake = &Icon->gameObject().AddComponentWith<engine::ui::Animator>(
            [](engine::ui::Animator& a) { static_cast<engine::ui::AnimatorSettings&>(a) = choreography::Shake(); });
    }
    if (mShake) mShake->SetTrigger("shake");
    if (auto* sound = SoundManager::Instance()) sound->Play(sound->CoveredTile);
}

void UIBlock::GoToDeck() {
    std::shared_ptr<BlockCell> tile = Cell;
    if (!tile) return;
    auto* deck = UIDeck::Instance();
    if (!deck) {
        Log::Debug("flight of a tile to the deck skipped: no UIDeck in the world");
        Clear();
        return;
    }
    // The slot is asked for before the flight, as its position is where the flight ends.
    const engine::Vector2 target = deck->MakeASet(tile, true);
    const engine::Vector2 from = UIDropItem::WorldCenter(gameObject());
    auto* rect = gameObject().GetComponent<engine::ui::RectTransform>();
    // Without a rect the flying tile is given a size of 110 by 110.
    const engine::Vector2 size = rect ? engine::Vector2{rect->WorldRect().width, rect->WorldRect().height}
                                      : engine::Vector2{110, 110};
    // Captures the tile and not this view, which may show another tile by the time of landing; the
    // deck is looked up again for the same reason, as it may be gone.
    auto land = [tile] {
        if (auto* d = UIDeck::Instance()) d->AddBlockFromPuzzle(tile);
    };
    // The view is emptied before the flight so the tile is not seen in both places; the local
    // pointer still holds it.
    Clear();
    if (auto* drops = UIItemDropedManager::Instance()) {
        drops->DropCell(tile, {from.x, from.y, 0}, {target.x, target.y, 0}, size, land);
    } else {
        Log::Debug("tile flight skipped: no UIItemDropedManager in the world; the deck shows it at once");
        land();
    }
}

// Sets the Icon alone; the tap is wired in FindParts, which the filling and clearing methods call
// first.
void UIBlock::Bind(ScreenNodes& nodes) { Icon = nodes.Get<Image>("Icon"); }
