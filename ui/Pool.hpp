#pragma once
#include <vector>

#include "engine/Object.hpp"

// Recycles copies of a template. It neither shows nor hides what it hands
// out or takes back; the user does both.
class Pool : public engine::Component {
public:
    void SetData(engine::GameObject* prefab) { mPrefab = prefab; }
    // An idle copy, or a new one under the pool's own object; nothing without a template.
    engine::GameObject* New();
    void BackToPool(engine::GameObject* object);

    std::size_t idleCount() const { return mPoolObjects.size(); }
    std::size_t madeCount() const { return mMade; }

private:
    engine::GameObject* mPrefab = nullptr;
    std::vector<engine::GameObject*> mPoolObjects;
    std::size_t mMade = 0;
};
