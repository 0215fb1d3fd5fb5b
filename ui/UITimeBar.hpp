#pragma once
#include <vector>

#include "engine/Object.hpp"

class UIStar;
namespace engine::ui {
class Slider;
}

// The in-level star bar: how much of the bar is left, and the stars it still earns.
class UITimeBar : public engine::Behaviour {
public:
    // The star a bar value keeps, of n: star i while value > (i + 1) / (n + 1).
    static bool StarLit(float value, int index, int count);

protected:
    void Update() override;

private:
    void Init();
    std::vector<UIStar*> mStars;
    engine::ui::Slider* mTimeBar = nullptr;
    bool mIsinit = false;
};
