#include "ui/UITimeBar.hpp"

#include <algorithm>
#include <cmath>

#include "core/GamePlayManager.hpp"
#include "core/UIStar.hpp"
#include "engine/Screen.hpp"
#include "engine/Time.hpp"
#include "engine/World.hpp"
#include "engine/ui/Components.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiTree.hpp"

bool UITimeBar::StarLit(float value, int index, int count) {
    return value > static_cast<float>(index + 1) / static_cast<float>(count + 1);
}

int UITimeBar::Steps(float widthInUnits, float pixelsPerUnit) {
    const float units = std::max(widthInUnits, 1.0f);
    // On a screen at least as fine as the picture (one pixel a unit or more) its
    // pixels round at half steps too; on a coarser one only whole screen pixels show.
    if (pixelsPerUnit >= 1.0f || pixelsPerUnit <= 0.0f) {
        return static_cast<int>(std::ceil(2.0f * units * std::max(pixelsPerUnit, 1.0f)));
    }
    return std::max(1, static_cast<int>(std::ceil(units * pixelsPerUnit)));
}

void UITimeBar::Init() {
    mIsinit = true;
    engine::ui::FindAllInChildren(gameObject(), mStars);
    mTimeBar = engine::ui::FindInChildren<engine::ui::Slider>(gameObject());
    // The drawn part is the fill; without one the bar's own width stands in.
    engine::GameObject* fill = gameObject().FindChild("Fill");
    mFill = fill ? fill->GetComponent<engine::ui::RectTransform>() : nullptr;
    if (!mFill) mFill = gameObject().GetComponent<engine::ui::RectTransform>();
}

int UITimeBar::StepsNow() const {
    const float units = mFill ? mFill->WorldRect().width : 0.0f;
    const float pixelsPerUnit = std::min(static_cast<float>(engine::Screen::width()) / engine::ui::kReferenceWidth,
                                         static_cast<float>(engine::Screen::height()) / engine::ui::kReferenceHeight);
    return Steps(std::fabs(units), pixelsPerUnit);
}

void UITimeBar::Update() {
    if (!mIsinit) Init();
    auto* play = GamePlayManager::Instance();
    if (!play) return;
    const float value = play->RemainingBar;
    const int n = static_cast<int>(mStars.size());
    unsigned lit = 0;
    for (int i = 0; i < n && i < 32; ++i) lit |= StarLit(value, i, n) ? 1u << i : 0u;
    const int steps = StepsNow();
    const long step = static_cast<long>(std::floor(value * static_cast<float>(steps)));
    if (!mShown || step != mShownStep || lit != mShownStars) {
        mShown = true;
        mShownStep = step;
        mShownStars = lit;
        if (mTimeBar) mTimeBar->SetValue(value);
        for (int i = 0; i < n; ++i) mStars[static_cast<std::size_t>(i)]->Show(StarLit(value, i, n), true);
    }
    const float rate = play->BarDrainRate();
    if (rate <= 0.0f || value <= 0.0f) return;
    // The next step down, or the next star going out, whichever comes first.
    float next = static_cast<float>(step) / static_cast<float>(steps);
    for (int i = 0; i < n; ++i) {
        const float threshold = static_cast<float>(i + 1) / static_cast<float>(n + 1);
        if (threshold < value) next = std::max(next, threshold);
    }
    world().WantFrameAtGameTime(engine::Time::GameTime() + static_cast<double>((value - next) / rate) + 1e-4);
}
