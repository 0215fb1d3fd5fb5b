/*
 * Shows one place of the deck row as a tile, an empty place or a lock with its price, and glides
 * an arriving tile into place. Bind must run before Initialize, which needs its nodes to find the
 * price text and record the tile's rest position. Every slide ends at that rest position, whether
 * it runs out or StopSlide cuts it short.
 */
#include "core/GUIDeckSlot.hpp"

#include <string>

#include "core/DeckData.hpp"
#include "core/GameRules.hpp"
#include "engine/Log.hpp"
#include "engine/Time.hpp"
#include "engine/ui/Animator.hpp"
#include "engine/ui/Components.hpp"
#include "engine/ui/UiTree.hpp"
#include "ui/GUIManager.hpp"
#include "ui/ScreenNodes.hpp"

void GUIDeckSlot::SetBlock(const std::shared_ptr<BlockCell>& block) {
    mCurrentBlock = block;
    // A null block hides the tile but leaves its old picture in Icon until the next block replaces
    // it.
    if (BlockLayout) BlockLayout->SetActive(block != nullptr);
    if (Icon && block) Icon->picture = block->IdIcon();
}

void GUIDeckSlot::Initialize() {
    if (LockLayout) mCostText = engine::ui::FindInChildren<engine::ui::Text>(*LockLayout);
    if (BlockLayout) {
        if (auto* rect = BlockLayout->GetComponent<engine::ui::RectTransform>()) mBlockRest = rect->anchoredPosition;
    }
}

void GUIDeckSlot::StopSlide() {
    if (mSlide) StopRoutine(mSlide);
    mSlide = 0;
    if (!BlockLayout) return;
    // A routine stopped midway leaves the tile displaced, so it is put back by hand.
    if (auto* rect = BlockLayout->GetComponent<engine::ui::RectTransform>()) rect->anchoredPosition = mBlockRest;
}

void GUIDeckSlot::SlideFrom(engine::Vector2 offset) {
    StopSlide();
    // On an inactive slot the tile simply stays at rest, where StopSlide has just put it.
    if (!BlockLayout || !isActiveAndEnabled()) return;
    mSlide = StartRoutine(Sliding(offset));
}

engine::Routine GUIDeckSlot::Sliding(engine::Vector2 offset) {
    auto* rect = BlockLayout->GetComponent<engine::ui::RectTransform>();
    if (!rect) co_return;
    float elapsed = 0.0f;
    while (elapsed < kSlideTime) {
        // The share of the offset still to cover: 1 at the start, and 0.25 at half time with a
        // quadratic ease-out, so an offset of 100 has shrunk to 25.
        const float left = 1.0f - engine::ui::Evaluate(engine::ui::Ease::OutQuad, elapsed / kSlideTime);
        rect->anchoredPosition = {mBlockRest.x + offset.x * left, mBlockRest.y + offset.y * left};
        co_await engine::NextFrame{};
        elapsed += engine::Time::DeltaTime();
    }
    rect->anchoredPosition = mBlockRest;
    mSlide = 0;
}

void GUIDeckSlot::ResetAndSetLock(bool islock, int index) {
    mIndex = index;
    StopSlide();
    const auto* data = DeckData::Instance();
    if (mCostText) mCostText->text = std::to_string(data ? data->LastDeckCost : GameRules::kLastDeckCost);
    SetLock(islock);
    SetBlock(nullptr);
}

void GUIDeckSlot::SetLock(bool islock) {
    mIsLock = islock;
    if (LockLayout) LockLayout->SetActive(islock);
}

void GUIDeckSlot::OnClick() {
    // Only a locked slot answers a tap; tiles in the row are not handled here.
    if (!mIsLock) return;
    if (auto* gui = GUIManager::Instance()) {
        gui->OpenBuyGrid();
    } else {
        engine::Log::Debug("extra-slot window not opened: no GUIManager in the world");
    }
}

void GUIDeckSlot::Bind(ScreenNodes& nodes) {
    LockLayout = nodes.Node("Lock");
    BlockLayout = nodes.Node("Block");
    Icon = nodes.Get<engine::ui::Image>("Block");
    nodes.OnClick("", [this] { OnClick(); });
}
