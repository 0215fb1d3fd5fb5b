#pragma once
#include <memory>

#include "core/BlockCell.hpp"
#include "engine/Math.hpp"
#include "engine/Object.hpp"
#include "engine/Routine.hpp"

class ScreenNodes;

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

// One place of the deck row: a tile, nothing, or the lock of the extra slot with its price.
class GUIDeckSlot : public engine::Behaviour {
public:
    void Bind(ScreenNodes& nodes);
    engine::GameObject* LockLayout = nullptr;
    engine::GameObject* BlockLayout = nullptr;
    engine::ui::Image* Icon = nullptr;

    int Index() const { return mIndex; }
    const std::shared_ptr<BlockCell>& CurrentBlock() const { return mCurrentBlock; }
    bool IsLock() const { return mIsLock; }
    engine::ui::Text* CostText() const { return mCostText; }

    void SetBlock(const std::shared_ptr<BlockCell>& block);
    void Initialize();
    void ResetAndSetLock(bool islock, int index);
    void SetLock(bool islock);
    void OnClick();
    // Shows the tile coming from offset away (another slot) and gliding into place.
    void SlideFrom(engine::Vector2 offset);
    static constexpr float kSlideTime = 0.12f;

private:
    engine::Routine Sliding(engine::Vector2 offset);
    void StopSlide();
    engine::Vector2 mBlockRest{};
    engine::RoutineId mSlide = 0;
    engine::ui::Text* mCostText = nullptr;
    int mIndex = 0;
    std::shared_ptr<BlockCell> mCurrentBlock;
    bool mIsLock = false;
};
