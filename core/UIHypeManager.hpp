#pragma once
#include "engine/Object.hpp"
#include "engine/Singleton.hpp"

class ScreenNodes;

class Pool;
class UIHype;

// Hands out praise pop-ups from one pool of copies of a template.
class UIHypeManager : public engine::Behaviour, public engine::Singleton<UIHypeManager> {
public:
    void Bind(ScreenNodes& nodes);
    // Scene setting.
    UIHype* Template = nullptr;

    void Show();
    // Null, with a log line, without a usable template.
    UIHype* NewHype();
    void BackToPool(UIHype* hype);

    Pool* pool() const { return mPool; }

protected:
    void Awake() override;

private:
    Pool* mPool = nullptr;
};
