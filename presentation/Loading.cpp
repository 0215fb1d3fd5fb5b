/*
 * Fades a full-screen cover in, holds it while something slow runs, then fades it out, all in one
 * routine that Show() starts. The wait ends when the given scene load is done or, without one,
 * when mActived is cleared from outside. Touches are blocked from the call to Show() until the
 * fade-out has finished.
 */
#include "presentation/Loading.hpp"

#include <algorithm>

#include "engine/ui/Components.hpp"
#include "ui/Strings.hpp"
#include "ui/ScreenNodes.hpp"

const std::string& Loading::Caption(LoadingType type) {
    return Strings::Get(type == LoadingType::Connecting ? "loading.connecting" : "loading.loading");
}

void Loading::TakeGroup() {
    if (!mCanvasGroup) mCanvasGroup = gameObject().GetComponent<engine::ui::CanvasGroup>();
    if (!mCanvasGroup) mCanvasGroup = &gameObject().AddComponentWith<engine::ui::CanvasGroup>([](auto& g) {
        g.alpha = 0.0f;
        g.blocksRaycasts = false;
    });
}

float Loading::alpha() const { return mCanvasGroup ? mCanvasGroup->alpha : 0.0f; }
bool Loading::takesTouches() const { return mCanvasGroup && mCanvasGroup->blocksRaycasts; }

void Loading::Show(LoadingType type, std::shared_ptr<engine::SceneLoad> operation) {
    TakeGroup();
    mActived = true;
    mCanvasGroup->blocksRaycasts = true;
    if (LoadingText) LoadingText->text = Caption(type);
    StartRoutine(Showing(std::move(operation)));
}

engine::Routine Loading::Showing(std::shared_ptr<engine::SceneLoad> operation) {
    auto* group = mCanvasGroup;
    // From 0 this takes four frames: 0.3, 0.6, 0.9, then capped at 1. Clearing mActived ends the
    // climb early, and the cover jumps to full before it fades.
    while (group->alpha < 1.0f && mActived) {
        group->alpha = std::min(1.0f, group->alpha + 0.3f);
        co_await engine::NextFrame{};
    }
    group->alpha = 1.0f;
    // With a load to wait for, mActived is not looked at until the load is done.
    if (operation) {
        while (!operation->isDone) co_await engine::NextFrame{};
        mActived = false;
    }
    while (mActived) co_await engine::NextFrame{};
    while (group->alpha > 0.0f) {
        // Ten steps of 0.1 must land on 0, not a hair above it.
        group->alpha = std::max(0.0f, group->alpha - 0.1f);
        if (group->alpha < 1e-4f) group->alpha = 0.0f;
        co_await engine::NextFrame{};
    }
    group->blocksRaycasts = false;
}

void Loading::Bind(ScreenNodes& nodes) { LoadingText = nodes.Get<engine::ui::Text>("Caption"); }
