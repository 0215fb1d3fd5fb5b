/*
 * Connects a pool to the template once, in Awake, so Template has to be set before that. Show
 * takes a pop-up through NewHype and starts it. BackToPool hands one back, and does nothing on
 * null or before Awake.
 */
#include "core/UIHypeManager.hpp"

#include "core/UIHype.hpp"
#include "engine/Log.hpp"
#include "ui/Pool.hpp"
#include "ui/ScreenNodes.hpp"

void UIHypeManager::Awake() {
    mPool = &gameObject().AddComponent<Pool>();
    mPool->SetData(Template ? &Template->gameObject() : nullptr);
}

void UIHypeManager::Show() {
    if (auto* hype = NewHype()) hype->Show();
}

UIHype* UIHypeManager::NewHype() {
    auto* object = mPool ? mPool->New() : nullptr;
    auto* hype = object ? object->GetComponent<UIHype>() : nullptr;
    if (!hype) engine::Log::Warning("praise pop-up not shown: its template is missing or has no UIHype");
    return hype;
}

void UIHypeManager::BackToPool(UIHype* hype) {
    if (mPool && hype) mPool->BackToPool(&hype->gameObject());
}

void UIHypeManager::Bind(ScreenNodes& nodes) { Template = nodes.Get<UIHype>("HypePopup"); }
