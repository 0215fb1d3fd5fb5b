#pragma once
#include "engine/Object.hpp"

class ScreenNodes;

class ProgressGift;

// A chest on the level map, right after the button of its level; it opens
// from there once its level is unlocked.
class UILevelChest : public engine::Behaviour {
public:
    void Bind(ScreenNodes& nodes);
    // Scene settings.
    engine::GameObject* ClosedChest = nullptr;
    engine::GameObject* OpenedChest = nullptr;

    void Show(ProgressGift* gift);
    void SetData(ProgressGift* gift) { mGift = gift; }
    void Refresh();
    void DontShow();
    void On_Click();
    ProgressGift* Gift() const { return mGift; }

private:
    ProgressGift* mGift = nullptr;
};
