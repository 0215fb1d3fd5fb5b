/*
 * Shows and hides a button, either at once or with a slide or scale animation, and plays its click
 * sound. Show records the resting position and scale on its first call, then starts GetIn, ScaleIn
 * or ScaleOut, which work from those recorded values.
 */
#include "ui/UIButton.hpp"

#include "engine/Time.hpp"
#include "engine/ui/RectTransform.hpp"
#include "presentation/SoundManager.hpp"
#include "ui/ScreenNodes.hpp"

using engine::ui::RectTransform;

namespace {
RectTransform* RectOf(engine::GameObject& object) { return object.GetComponent<RectTransform>(); }
}  // namespace

void UIButton::Init() {
    mIsInit = true;
    if (auto* rect = RectOf(gameObject())) {
        // The side decides where GetIn starts from; an x of exactly 0 counts as right.
        mPos = rect->anchoredPosition.x < 0.0f ? Postion::Left : Postion::Rigt;
        // Has to be read before an animation moves the button, as the routines return to these
        // values.
        mFirsPos = rect->anchoredPosition;
        mFirstScale = rect->localScale;
    }
}

void UIButton::Show(bool show, bool withAnimation, bool isLocked) {
    if (!mIsInit) Init();
    // The lock may change while the button stays where it is.
    if (LockOverlayLayout) LockOverlayLayout->SetActive(isLocked);
    if (gameObject().activeSelf() == show) return;
    if (!withAnimation) {
        gameObject().SetActive(show);
        return;
    }
    if (!show) {
        // The object stays active while it shrinks; ScaleOut switches it off as its last step.
        StartRoutine(ScaleOut());
        return;
    }
    gameObject().SetActive(true);
    StartRoutine(InitAnimation == ButtonAnimationIn::Scale ? ScaleIn() : GetIn());
}

void UIButton::OnClickSound() {
    if (auto* sound = SoundManager::Instance()) sound->RegularButtonPlay();
}

engine::Routine UIButton::GetIn() {
    auto* rect = RectOf(gameObject());
    if (!rect) co_return;
    rect->localScale = mFirstScale;
    rect->anchoredPosition = {mPos == Postion::Left ? -Move : Move, mFirsPos.y};
    // This is the whole distance to travel, divided by mInTime below. With Move 800 and a resting
    // x of -300 the button starts at -800 and covers 500.
    const float speed = mFirsPos.x - rect->anchoredPosition.x;
    float elapsed = 0.0f;
    while (elapsed < mInTime) {
        const float dt = engine::Time::DeltaTime();
        rect->anchoredPosition.x += speed / mInTime * dt;
        elapsed += dt;
        co_await engine::NextFrame{};
    }
    // The last frame can overshoot, so the exact resting place is set at the end.
    rect->anchoredPosition = mFirsPos;
}

engine::Routine UIButton::ScaleIn() {
    auto* rect = RectOf(gameObject());
    if (!rect) co_return;
    rect->localScale = {0, 0};
    float elapsed = 0.0f;
    while (elapsed < mInTime) {
        const float dt = engine::Time::DeltaTime();
        rect->localScale.x += dt / mInTime;
        rect->localScale.y += dt / mInTime;
        elapsed += dt;
        co_await engine::NextFrame{};
    }
    rect->localScale = mFirstScale;
}

engine::Routine UIButton::ScaleOut() {
    auto* rect = RectOf(gameObject());
    if (rect) {
        rect->localScale = mFirstScale;
        float elapsed = 0.0f;
        while (elapsed < mOutTime) {
            const float dt = engine::Time::DeltaTime();
            rect->localScale.x -= dt / mOutTime;
            rect->localScale.y -= dt / mOutTime;
            elapsed += dt;
            co_await engine::NextFrame{};
        }
        rect->localScale = {0, 0};
    }
    gameObject().SetActive(false);
}

void UIButton::Bind(ScreenNodes& nodes) {
    nodes.Setting("InitAnimation", InitAnimation, {{"GetIn", ButtonAnimationIn::GetIn}, {"Scale", ButtonAnimationIn::Scale}});
    nodes.Setting("Move", Move);
    // Looked up without a report because a button may have no lock; Show tests the pointer for
    // null.
    LockOverlayLayout = nodes.FindNode("Lock");
    nodes.OnClick("", [this] { OnClickSound(); });
}
