#pragma once
#include <memory>
#include <vector>

#include "core/BlockCell.hpp"
#include "engine/Object.hpp"
#include "engine/Routine.hpp"

class UIBlock;
namespace engine::ui {
class CanvasGroup;
class GridLayout;
}  // namespace engine::ui

// One sheet of the board: a square grid of tile views, 9 x 9 for even sheets
// and 8 x 8 for odd ones, centred on the same point so odd sheets sit half a
// cell right of and below the even ones.
class GUIPuzzleSheet : public engine::Behaviour {
public:
    enum class AnimtionTransition { Right = 0, Botton = 1, Left = 2, Top = 3 };
    static constexpr float kSlideDistance = 1800.0f;
    static constexpr float kSlideTime = 0.3f;

    int SheetNumber() const { return mSheetNumber; }
    // For a view made before it has tiles (a sheet a shuffle emptied).
    void SetSheetNumber(int sheet) { mSheetNumber = sheet; }
    bool IsBasicsSets() const { return mIsBasicsSets; }
    const std::vector<UIBlock*>& Cells() const { return mCells; }

    void Create(const BlockList& cells, const UIBlock& tileTemplate, int cellSize);
    void Show(bool show, AnimtionTransition animtion);
    void Show(bool show);
    void Disable();
    UIBlock* GetBlock(const BlockCell& cell) const;
    bool IsSolved() const;

    // The slide offset of a side, in the container's units (y down).
    static engine::Vector2 Offset(AnimtionTransition side);

    std::unique_ptr<engine::Component> Clone() const override { return std::make_unique<GUIPuzzleSheet>(); }

private:
    void Build(const UIBlock& tileTemplate);
    engine::Routine Sliding(engine::Vector2 from, engine::Vector2 to, bool show);

    std::vector<UIBlock*> mCells;
    int mColumAndRowNumber = 11;
    bool mIsBasicsSets = false;
    engine::ui::GridLayout* mGridLayout = nullptr;
    engine::ui::CanvasGroup* mGroup = nullptr;
    int mSheetNumber = 0;
    engine::RoutineId mSlide = 0;
};
