#pragma once
#include <memory>

#include "engine/Object.hpp"
#include "engine/Routine.hpp"

class ScreenNodes;

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

// One praise pop-up: a random word that pops in and is gone after a second of real time.
class UIHype : public engine::Behaviour {
public:
    void Bind(ScreenNodes& nodes);
    engine::ui::Text* HypeText = nullptr;
    // Seconds of real time on screen.
    static constexpr float kShowTime = 1.0f;

    void Show();
    std::unique_ptr<engine::Component> Clone() const override;

private:
    engine::Routine Showing();
    engine::ui::Image* mHypeImage = nullptr;
};
