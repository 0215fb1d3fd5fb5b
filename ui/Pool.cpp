/*
 * Hands out node copies, the last one returned first, and builds a new one from the template when
 * none is waiting.
 */
#include "ui/Pool.hpp"

#include "engine/Log.hpp"
#include "engine/ui/UiTree.hpp"

engine::GameObject* Pool::New() {
    while (!mPoolObjects.empty()) {
        auto* object = mPoolObjects.back();
        mPoolObjects.pop_back();
        // A copy destroyed while waiting is dropped and the search goes on.
        if (!object->destroyed()) return object;
    }
    if (!mPrefab) {
        engine::Log::Error("pool without a template asked for a copy");
        return nullptr;
    }
    ++mMade;
    return &engine::ui::Instantiate(*mPrefab, &gameObject());
}

void Pool::BackToPool(engine::GameObject* object) {
    if (object) mPoolObjects.push_back(object);
}
