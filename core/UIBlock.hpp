#pragma once
#include <memory>

#include "core/BlockCell.hpp"
#include "engine/Event.hpp"
#include "engine/Math.hpp"
#include "engine/Object.hpp"
#include "engine/TextStyle.hpp"

class ScreenNodes;

namespace engine::ui {
class Image;
class Animator;
}

// One grid cell of a sheet view: shows a board tile, full colour while it can
// be tapped and grey while a higher tile covers it. The tap target is the
// Icon, so an empty cell lets taps through to the sheets below.
class UIBlock : public engine::Behaviour {
public:
    void Bind(ScreenNodes& nodes);
    static constexpr engine::Color kTouchable{255, 255, 255, 255};
    static constexpr engine::Color kCovered{118, 118, 128, 255};

    engine::ui::Image* Icon = nullptr;
    // (row, column) from 1, compared with BlockCell::PositionInSheet.
    engine::Vector2 Position{};
    std::shared_ptr<BlockCell> Cell;

    void MakeAvailable(const std::shared_ptr<BlockCell>& block);
    void Clear();
    void SetBasicAndPositions(engine::Vector2 pos);
    void On_Click();
    void GoToDeck();

    std::unique_ptr<engine::Component> Clone() const override { return std::make_unique<UIBlock>(); }

private:
    // Finds the Icon of a copy and routes its button here.
    void FindParts();
    void SetTouchable(bool touchable);
    // A covered tile answers a tap: a small shake and a soft sound.
    void Refuse();

    engine::ui::Animator* mShake = nullptr;

    engine::Subscription mTouchability;
    bool mBound = false;
};
