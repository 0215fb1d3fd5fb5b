/*
 * Lays out one sheet of the board as a square grid of reusable tile views, finds the view of a
 * tile, and slides the sheet in and out. Create builds the grid on its first call and afterwards
 * only refills the same views. The plain Show places the sheet at once, while the other one starts
 * Sliding, which moves and fades it and then settles the final state. mSlide holds the running
 * slide, 0 for none, so that a later call can replace it.
 */
#include "core/GUIPuzzleSheet.hpp"

#include <string>

#include "core/GameManager.hpp"
#include "core/GameRules.hpp"
#include "core/UIBlock.hpp"
#include "engine/Log.hpp"
#include "engine/Time.hpp"
#include "engine/ui/Components.hpp"
#include "engine/ui/Layout.hpp"
#include "engine/ui/UiTree.hpp"

using engine::Vector2;
using engine::ui::CanvasGroup;
using engine::ui::GridLayout;
using engine::ui::RectTransform;

Vector2 GUIPuzzleSheet::Offset(AnimtionTransition side) {
    switch (side) {
        case AnimtionTransition::Right: return {kSlideDistance, 0};
        case AnimtionTransition::Left: return {-kSlideDistance, 0};
        // With y pointing down, the top side has the negative offset.
        case AnimtionTransition::Top: return {0, -kSlideDistance};
        case AnimtionTransition::Botton: return {0, kSlideDistance};
    }
    return {};
}

void GUIPuzzleSheet::Build(const UIBlock& tileTemplate) {
    // The grid is a child: the sheet's own node has no size, so neither it
    // nor its group takes the taps aimed at the sheets below.
    mGridLayout = engine::ui::FindInChildren<GridLayout>(gameObject());
    if (!mGridLayout) mGridLayout = &gameObject().AddComponent<GridLayout>();
    mGroup = gameObject().GetComponent<CanvasGroup>();
    if (!mGroup) mGroup = &gameObject().AddComponent<CanvasGroup>();
    auto* game = GameManager::Instance();
    const int columns = game ? game->ColoumNumber : GameRules::kColoumNumber;
    // Odd sheets are one column and row smaller: with 9 columns, sheet 2 gets 9 and sheet 3 gets
    // 8.
    const int n = columns - (mSheetNumber % 2);
    mColumAndRowNumber = n;
    mGridLayout->columns = n;
    mCells.reserve(static_cast<std::size_t>(n * n));
    for (int k = 0; k < n * n; ++k) {
        // Views are made row by row, with rows and columns counted from 1: for n = 9, k = 10 is
        // row 2, column 2. GetBlock relies on this order.
        const int row = k / n + 1;
        const int col = k % n + 1;
        engine::GameObject& node = engine::ui::Instantiate(tileTemplate.gameObject(), &mGridLayout->gameObject());
        node.SetName("Cell_" + std::to_string(row) + "_" + std::to_string(col));
        node.SetActive(true);
        auto* block = node.GetComponent<UIBlock>();
        block->SetBasicAndPositions({static_cast<float>(row), static_cast<float>(col)});
        mCells.push_back(block);
    }
    mIsBasicsSets = true;
}

void GUIPuzzleSheet::Create(const BlockList& cells, const UIBlock& tileTemplate, int cellSize) {
    // Must precede Build, where the sheet number decides the grid's size. An empty list keeps the
    // number given through SetSheetNumber.
    if (!cells.empty()) mSheetNumber = cells.front()->SheetNumber();
    if (!mIsBasicsSets) Build(tileTemplate);
    const float size = static_cast<float>(cellSize);
    mGridLayout->cellSize = {size, size};
    // Views are reused, so tiles from the previous filling have to go first.
    for (UIBlock* cell : mCells) cell->Clear();
    for (const auto& tile : cells) {
        if (UIBlock* view = GetBlock(*tile)) {
            view->MakeAvailable(tile);
        } else {
            engine::Log::Error("a tile of sheet " + std::to_string(mSheetNumber) + " lies outside its grid");
        }
    }
    // Placed now rather than at the frame's layout pass: a flight may start
    // from a cell before then.
    mGridLayout->Apply();
}

UIBlock* GUIPuzzleSheet::GetBlock(const BlockCell& cell) const {
    const Vector2 pos = cell.PositionInSheet();
    int row = 0, col = 0;
    if (cell.GridCell(row, col) && row >= 1 && col >= 1 && row <= mColumAndRowNumber && col <= mColumAndRowNumber) {
        // The reverse of the numbering in Build: row 2, column 3 with n = 9 gives 9 + 2 = 11. The
        // position is still compared, and on a mismatch the scan below decides.
        const auto k = static_cast<std::size_t>((row - 1) * mColumAndRowNumber + (col - 1));
        if (k < mCells.size() && BlockCell::SamePosition(mCells[k]->Position, pos)) return mCells[k];
    }
    for (UIBlock* view : mCells) {
        if (BlockCell::SamePosition(view->Position, pos)) return view;
    }
    // No view has this position; Create logs such a tile and leaves it out.
    return nullptr;
}

bool GUIPuzzleSheet::IsSolved() const {
    for (const UIBlock* view : mCells) {
        // Only tiles in the InPuzzle state hold a sheet back, so empty views do not count and a
        // sheet without tiles is solved.
        if (view->Cell && view->Cell->CurrentState() == BlockCell::State::InPuzzle) return false;
    }
    return true;
}

void GUIPuzzleSheet::Show(bool show) {
    // Shown or hidden at once, at rest: a slide cut short must not leave the sheet off its place.
    if (mSlide) {
        StopRoutine(mSlide);
        mSlide = 0;
    }
    if (auto* rect = gameObject().GetComponent<RectTransform>()) rect->anchoredPosition = {};
    if (!mGroup) mGroup = gameObject().GetComponent<CanvasGroup>();
    if (mGroup) mGroup->alpha = show ? 1.0f : 0.0f;
    gameObject().SetActive(show);
}

void GUIPuzzleSheet::Disable() {
    Show(false);
    // The views themselves stay, ready for the next Create.
    for (UIBlock* view : mCells) view->Clear();
}

void GUIPuzzleSheet::Show(bool show, AnimtionTransition animtion) {
    const Vector2 offset = Offset(animtion);
    // Showing runs from the side to the resting place, hiding the other way, and the start is
    // applied at once so that no frame shows the sheet elsewhere.
    const Vector2 from = show ? offset : Vector2{};
    const Vector2 to = show ? Vector2{} : offset;
    if (auto* rect = gameObject().GetComponent<RectTransform>()) rect->anchoredPosition = from;
    if (!mGroup) mGroup = gameObject().GetComponent<CanvasGroup>();
    if (mGroup) mGroup->alpha = show ? 0.0f : 1.0f;
    // Needed for hiding too, since the sheet has to be seen while it leaves; Sliding switches it
    // off at the end.
    gameObject().SetActive(true);
    // A new slide replaces one still running, so the last call decides where the sheet ends.
    if (mSlide) StopRoutine(mSlide);
    mSlide = StartRoutine(Sliding(from, to, show));
}

engine::Routine GUIPuzzleSheet::Sliding(Vector2 from, Vector2 to, bool show) {
    auto* rect = gameObject().GetComponent<RectTransform>();
    float elapsed = 0.0f;
    while (elapsed < kSlideTime) {
        co_await engine::EndOfFrame{};
        elapsed += engine::Time::DeltaTime();
        // Capped so that a long frame cannot carry the sheet past its goal: 0.15 of 0.3 seconds
        // gives 0.5, and 0.32 gives 1.
        const float t = elapsed < kSlideTime ? elapsed / kSlideTime : 1.0f;
        if (rect) rect->anchoredPosition = {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t};
        if (mGroup) mGroup->alpha = show ? t : 1.0f - t;
    }
    // Cleared before Show(true), which would otherwise stop the very routine it is called from.
    mSlide = 0;
    if (rect) rect->anchoredPosition = to;
    if (show) {
        Show(true);
    } else {
        if (mGroup) mGroup->alpha = 0.0f;
        // The sheet stays at its side offset while hidden; either Show sets the position anew.
        gameObject().SetActive(false);
    }
}
