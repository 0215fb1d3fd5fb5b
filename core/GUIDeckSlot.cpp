#include "core/GUIDeckSlot.hpp"

#include <string>

#include "core/DeckData.hpp"
#include "engine/Log.hpp"
#include "engine/ui/Components.hpp"
#include "engine/ui/UiTree.hpp"
#include "ui/GUIManager.hpp"

void GUIDeckSlot::SetBlock(const std::shared_ptr<BlockCell>& block) {
    mCurrentBlock = block;
    if (BlockLayout) BlockLayout->SetActive(block != nullptr);
    if (Icon && block) Icon->picture = block->IdIcon();
}

void GUIDeckSlot::Initialize() {
    if (LockLayout) mCostText = engine::ui::FindInChildren<engine::ui::Text>(*LockLayout);
}

void GUIDeckSlot::ResetAndSetLock(bool islock, int index) {
    mIndex = index;
    const auto* data = DeckData::Instance();
    if (mCostText) mCostText->text = std::to_string(data ? data->LastDeckCost : DeckData::kLastDeckCost);
    SetLock(islock);
    SetBlock(nullptr);
}

void GUIDeckSlot::SetLock(bool islock) {
    mIsLock = islock;
    if (LockLayout) LockLayout->SetActive(islock);
}

void GUIDeckSlot::OnClick() {
    if (!mIsLock) return;
    if (auto* gui = GUIManager::Instance()) {
        gui->OpenBuyGrid();
    } else {
        engine::Log::Debug("extra-slot window not opened: no GUIManager in the world");
    }
}
