#include "ui/UICustomButton.hpp"

#include "engine/Log.hpp"
#include "engine/ui/Components.hpp"
#include "progression/Custom.hpp"
#include "progression/CustomizeManager.hpp"

using engine::Log;

UICustomButton& UICustomButton::SetItem(Custom* custom) {
    Show(true, true, false);
    mCustom = custom;
    // A reused button follows the item it shows now, not the one it showed before.
    mChanged = custom ? custom->OnCustomDataChanged.Subscribe([this] { Refresh(); }) : engine::Subscription{};
    Refresh();
    return *this;
}

void UICustomButton::Refresh() {
    if (!mCustom) {
        if (LockLayout) LockLayout->SetActive(false);
        if (EquipedLayout) EquipedLayout->SetActive(false);
        return;
    }
    if (Icon) Icon->picture = mCustom->Background;
    if (LockLayout) LockLayout->SetActive(!mCustom->IsUnlock());
    if (EquipedLayout) EquipedLayout->SetActive(mCustom->IsEquip());
}

void UICustomButton::On_Click() {
    if (!mCustom) {
        Log::Warning("customisation button touched before it got an item");
        return;
    }
    Log::Debug("item not selected: the customisation window is not built yet");
    if (!mCustom->IsUnlock()) return;
    if (auto* manager = CustomizeManager::Instance()) {
        manager->EquipeAcustome(*mCustom, false);
    } else {
        Log::Error(std::string("owned ") + CustomeTypeName(mCustom->TypeOfCustome()) +
                   " not equipped: no CustomizeManager in the world");
    }
}
