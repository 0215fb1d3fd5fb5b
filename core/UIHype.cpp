/*
 * Plays a short pop-up with a randomly chosen word. Show finds the copy's own text, picks the word
 * and starts Showing, which scales the pop-up in, fades it out and hands it back to
 * UIHypeManager's pool for reuse.
 */
#include "core/UIHype.hpp"

#include "core/HypeType.hpp"
#include "core/UIHypeManager.hpp"
#include "engine/Random.hpp"
#include "engine/Time.hpp"
#include "engine/ui/Animator.hpp"
#include "engine/ui/Components.hpp"
#include "engine/ui/UiTree.hpp"
#include "ui/ScreenNodes.hpp"

using engine::ui::CanvasGroup;
using engine::ui::RectTransform;

std::unique_ptr<engine::Component> UIHype::Clone() const { return std::make_unique<UIHype>(); }

void UIHype::Show() {
    // A copy's text and picture are its own children: the template's pointers belong to the template.
    if (!HypeText) HypeText = engine::ui::FindInChildren<engine::ui::Text>(gameObject());
    if (!mHypeImage) mHypeImage = engine::ui::FindInChildren<engine::ui::Image>(gameObject());
    gameObject().SetActive(true);
    const auto word = static_cast<HypeType>(engine::Random::Range(0, kHypeTypeCount));
    if (HypeText) HypeText->text = HypeTypeName(word);
    StartRoutine(Showing());
}

engine::Routine UIHype::Showing() {
    auto* rect = gameObject().GetComponent<RectTransform>();
    auto* group = gameObject().GetComponent<CanvasGroup>();
    constexpr float kPop = 0.25f;
    constexpr float kFade = 0.25f;
    float elapsed = 0.0f;
    // Real time: the pop-up also plays over a paused game.
    while (elapsed < kShowTime) {
        // Starts at 0.4 of full size; OutBack overshoots a little past 1 before settling, which
        // gives the bounce.
        const float s = elapsed < kPop ? 0.4f + 0.6f * engine::ui::Evaluate(engine::ui::Ease::OutBack, elapsed / kPop)
                                       : 1.0f;
        if (rect) rect->localScale = {s, s};
        // Full until the last quarter second, then falling in a line: with 0.1 s left alpha is
        // 0.4.
        if (group) group->alpha = elapsed < kShowTime - kFade ? 1.0f : (kShowTime - elapsed) / kFade;
        co_await engine::NextFrame{};
        elapsed += engine::Time::UnscaledDeltaTime();
    }
    // Scale and alpha are restored before the pop-up returns to the pool, so it does not come back
    // faded.
    if (rect) rect->localScale = {1, 1};
    if (group) group->alpha = 1.0f;
    gameObject().SetActive(false);
    if (auto* manager = UIHypeManager::Instance()) manager->BackToPool(this);
}

void UIHype::Bind(ScreenNodes& nodes) { HypeText = nodes.Get<engine::ui::Text>("Plate/Word"); }
