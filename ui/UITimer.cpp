#include "ui/UITimer.hpp"

#include <cmath>

#include "engine/Time.hpp"
#include "engine/World.hpp"
#include "engine/ui/UiTree.hpp"
#include "ui/MathHelper.hpp"

void UITimer::TakeText() {
    // The text may sit under a child that is hidden until the timer shows.
    if (!mText) mText = engine::ui::FindInChildren<engine::ui::Text>(gameObject());
}

void UITimer::Show(bool show, float time) {
    TakeText();
    gameObject().SetActive(show);
    mTime = time;
}

void UITimer::Update() {
    TakeText();
    if (mText) mText->text = MathHelper::GetTimeStringWithoutTicks(mTime);
    mTime -= engine::Time::DeltaTime();
    if (!mText) return;
    // The text changes only as the count crosses a whole second; the frame after
    // that shows it, so a frame is wanted then (at once when it is already crossed).
    if (MathHelper::GetTimeStringWithoutTicks(mTime) != mText->text) {
        world().WantNextFrame();
        return;
    }
    const double below = std::floor(mTime) == mTime ? mTime - 1.0 : std::floor(mTime);
    world().WantFrameAtGameTime(engine::Time::GameTime() + (mTime - below) + 1e-3);
}
