#include "ui/UITimeBar.hpp"

#include "core/GamePlayManager.hpp"
#include "core/UIStar.hpp"
#include "engine/ui/Components.hpp"
#include "engine/ui/UiTree.hpp"

bool UITimeBar::StarLit(float value, int index, int count) {
    return value > static_cast<float>(index + 1) / static_cast<float>(count + 1);
}

void UITimeBar::Init() {
    mIsinit = true;
    engine::ui::FindAllInChildren(gameObject(), mStars);
    mTimeBar = engine::ui::FindInChildren<engine::ui::Slider>(gameObject());
}

void UITimeBar::Update() {
    if (!mIsinit) Init();
    auto* play = GamePlayManager::Instance();
    if (!play) return;
    const float value = play->RemainingBar;
    if (mTimeBar) mTimeBar->SetValue(value);
    const int n = static_cast<int>(mStars.size());
    for (int i = 0; i < n; ++i) mStars[static_cast<std::size_t>(i)]->Show(StarLit(value, i, n), true);
}
