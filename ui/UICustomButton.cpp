#include "ui/UICustomButton.hpp"

#include "engine/Log.hpp"
#include "engine/ui/Components.hpp"
#include "progression/Custom.hpp"
#include "progression/CustomizeManager.hpp"
#include "ui/GUIManager.hpp"
#include "ui/ScreenNodes.hpp"
#include "ui/Strings.hpp"

using engine::Log;

UICustomButton& UICustomButton::SetItem(Custom* custom) {
    // The window that lists it brings it in (the grid's cards one after another).
    Show(true, false, false);
    mCustom = custom;
    // A reused button follows the item it shows now, not the one it showed before.
    mChanged = custom ? custom->OnCustomDataChanged.Subscribe([this] { Refresh(); }) : engine::Subscription{};
    Refresh();
    return *this;
}

void UICustomButton::Refresh() {
    const bool owned = mCustom && mCustom->IsUnlock();
    const bool reachable = mCustom && mCustom->IsUnlockAbale();
    if (LockLayout) LockLayout->SetActive(mCustom && !owned);
    if (EquipedLayout) EquipedLayout->SetActive(mCustom && mCustom->IsEquip());
    if (LevelText) {
        LevelText->gameObject().SetActive(mCustom && !owned && !reachable);
        if (mCustom) LevelText->text = Strings::Format("customise.card_level", {std::to_string(mCustom->UnlockLevel)});
    }
    if (PriceLayout) PriceLayout->SetActive(mCustom && !owned && reachable);
    if (PriceText && mCustom) PriceText->text = std::to_string(mCustom->CoinCost);
    const auto* face = dynamic_cast<const BlockFace*>(mCustom);
    if (NoteText) {
        if (auto* strip = NoteText->gameObject().parent()) strip->SetActive(face && face->ReadableWithoutColour);
        NoteText->text = Strings::Get("customise.colour_safe");
    }
    if (Icon && mCustom) Icon->picture = mCustom->Background;
}

void UICustomButton::On_Click() {
    if (!mCustom) {
        Log::Warning("customisation button touched before it got an item");
        return;
    }
    if (OnSelected) OnSelected(*this);
    if (!mCustom->IsUnlock()) {
        // One the player's level reaches asks to be bought at once; a locked one is only selected.
        if (!mCustom->IsUnlockAbale()) return;
        if (auto* gui = GUIManager::Instance()) {
            gui->OpenBuyCustom(mCustom);
        } else {
            Log::Error("buyable card touched, but no GUIManager to offer it");
        }
        return;
    }
    if (auto* manager = CustomizeManager::Instance()) {
        manager->EquipeAcustome(*mCustom, false);
    } else {
        Log::Error(std::string("owned ") + CustomeTypeName(mCustom->TypeOfCustome()) +
                   " not equipped: no CustomizeManager in the world");
    }
}

void UICustomButton::Bind(ScreenNodes& nodes) {
    // Its animation and click sound; the lock is its own ("Locked"), not the button's lock overlay.
    UIButton::Bind(nodes);
    Icon = nodes.Get<engine::ui::Image>("Icon");
    LockLayout = nodes.Node("Locked");
    EquipedLayout = nodes.Node("Equiped");
    LevelText = nodes.Get<engine::ui::Text>("Locked/Level");
    PriceLayout = nodes.Node("Price");
    PriceText = nodes.Get<engine::ui::Text>("Price/Amount");
    NoteText = nodes.Get<engine::ui::Text>("Note/Text");
    nodes.OnClick("", [this] { On_Click(); });
}
