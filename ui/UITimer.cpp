#include "ui/UITimer.hpp"

#include "engine/Time.hpp"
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
}
