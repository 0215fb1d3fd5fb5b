#pragma once
#include <functional>

#include "engine/Event.hpp"
#include "ui/UIButton.hpp"

namespace engine::ui {
class Image;
class Text;
}
class Custom;
class ScreenNodes;

// One card of the customisation grid: its picture, a lock while not owned
// (with the level it opens at while the player is below it), the price while
// it can be bought, a mark while equipped, and a line for a face drawn to read
// without colour; kept in step with the item's change event.
class UICustomButton : public UIButton {
public:
    engine::ui::Image* Icon = nullptr;
    engine::GameObject* LockLayout = nullptr;
    engine::GameObject* EquipedLayout = nullptr;
    engine::ui::Text* LevelText = nullptr;
    engine::GameObject* PriceLayout = nullptr;
    engine::ui::Text* PriceText = nullptr;
    engine::ui::Text* NoteText = nullptr;
    // The window that lists the card hears of a touch first (it selects the card).
    std::function<void(UICustomButton&)> OnSelected;

    Custom* CustomDate() const { return mCustom; }
    UICustomButton& SetItem(Custom* custom);
    void Refresh();
    void On_Click();

    void Bind(ScreenNodes& nodes);

private:
    Custom* mCustom = nullptr;
    engine::Subscription mChanged;
};
