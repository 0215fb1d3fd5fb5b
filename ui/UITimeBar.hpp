#pragma once
#include <vector>

#include "engine/Object.hpp"

class UIStar;
namespace engine::ui {
class Image;
class RectTransform;
class Slider;
}  // namespace engine::ui

// The in-level star bar: how much of the bar is left, and the stars it still earns.
// It redraws only when what it shows changes: the fill by a step of the drawn
// width (half a pixel on a screen as fine as the picture, where the picture's
// own pixels round at half steps; a pixel on a coarser one), or a star going
// out; and it asks for the frame of the next such step.
class UITimeBar : public engine::Behaviour {
public:
    // The star a bar value keeps, of n: star i while value > (i + 1) / (n + 1).
    static bool StarLit(float value, int index, int count);
    // How many steps the fill is drawn in, for its width in reference units and
    // the screen's pixels per unit (0 when unknown: drawn as at one).
    static int Steps(float widthInUnits, float pixelsPerUnit);

protected:
    void Update() override;

private:
    void Init();
    int StepsNow() const;
    std::vector<UIStar*> mStars;
    engine::ui::Slider* mTimeBar = nullptr;
    engine::ui::RectTransform* mFill = nullptr;
    bool mIsinit = false;
    bool mShown = false;
    long mShownStep = 0;
    unsigned mShownStars = 0;
};
