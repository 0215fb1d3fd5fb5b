#pragma once
#include "engine/Event.hpp"
#include "ui/UIButton.hpp"

namespace engine::ui {
class Image;
}
class Custom;

// One item of the customisation grid: its picture, a lock while not owned and
// a mark while equipped, kept in step with the item's change event.
class UICustomButton : public UIButton {
public:
    engine::ui::Image* Icon = nullptr;
    engine::GameObject* LockLayout = nullptr;
    engine::GameObject* EquipedLayout = nullptr;

    Custom* CustomDate() const { return mCustom; }
    UICustomButton& SetItem(Custom* custom);
    void Refresh();
    void On_Click();

private:
    Custom* mCustom = nullptr;
    engine::Subscription mChanged;
};
