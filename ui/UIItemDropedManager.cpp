/*
 * Turns rewards and tiles into flying copies of scene templates. GetItem keeps one pool per
 * template name, created on first use, and DropItem and DropCell take a copy from it and start its
 * flight. The coin and star showers are routines that launch their copies one by one through
 * DropItem. When no copy can be launched, the given action runs at once, so callers can hang the
 * arrival's effect on it.
 */
#include "ui/UIItemDropedManager.hpp"

#include <algorithm>

#include "core/UIFlyingCell.hpp"
#include "engine/Log.hpp"
#include "engine/Random.hpp"
#include "engine/ui/UiTree.hpp"
#include "presentation/SoundManager.hpp"
#include "ui/GUIManager.hpp"
#include "ui/Pool.hpp"
#include "ui/UIDropItem.hpp"
#include "ui/ScreenNodes.hpp"

using engine::Log;
using engine::Vector3;

// Finds the pool by the template's object name, so two templates with the same name would share
// the first one's copies.
UIDropItem* UIItemDropedManager::GetItem(UIDropItem* item) {
    const std::string& name = item->gameObject().name();
    DropControler* controler = nullptr;
    for (auto& c : mControlers) {
        if (c.Name == name) {
            controler = &c;
            break;
        }
    }
    if (!controler) {
        auto& pool = gameObject().AddComponent<Pool>();
        pool.SetData(&item->gameObject());
        mControlers.push_back(DropControler{name, item, &pool});
        // Taken after push_back, because growing the vector may move its elements; the pointer is
        // used only within this call.
        controler = &mControlers.back();
    }
    auto* object = controler->ItemPool->New();
    return object ? object->GetComponent<UIDropItem>() : nullptr;
}

UIDropItem* UIItemDropedManager::DropItem(UIDropItem* item, Vector3 dropPosition, Vector3 destination,
                                          std::function<void()> action) {
    if (!item) {
        Log::Warning("flying item not launched: its template is missing from the scene");
        if (action) action();
        return nullptr;
    }
    auto* copy = GetItem(item);
    if (!copy) {
        if (action) action();
        return nullptr;
    }
    copy->Drop(dropPosition, destination, std::move(action));
    return copy;
}

UIFlyingCell* UIItemDropedManager::DropCell(const std::shared_ptr<BlockCell>& cell, Vector3 dropPos,
                                            Vector3 destination, engine::Vector2 size, std::function<void()> action) {
    if (!FlyCell) {
        // The arrival still happens, at once: the deck and the board must show the tile.
        Log::Warning("flying tile not launched: its template is missing from the scene");
        if (action) action();
        return nullptr;
    }
    // The cast is unchecked: it relies on the UIDropItem found on a copy of FlyCell being a
    // UIFlyingCell. Null passes through it and is caught below.
    auto* copy = static_cast<UIFlyingCell*>(GetItem(FlyCell));
    if (!copy) {
        if (action) action();
        return nullptr;
    }
    copy->SetBlock(cell, size);
    copy->Drop(dropPos, destination, std::move(action));
    return copy;
}

void UIItemDropedManager::DropCoin(Vector3 dropPosition, int worth) {
    if (worth <= 0) return;
    StartRoutine(DropingCoin(dropPosition, worth));
}

void UIItemDropedManager::DropQuestStar(Vector3 dropPosition, int worth) {
    if (worth <= 0) return;
    // An empty Position means that nobody has registered a target for the stars.
    if (!QuestStars.Position) {
        Log::Debug("quest-star shower skipped: no UIQuestWindow in the world");
        return;
    }
    StartRoutine(DropingStars(dropPosition, worth));
}

engine::Routine UIItemDropedManager::DropingCoin(Vector3 dropPosition, int worth) {
    // The shower shows the amount only up to ten: a worth of 3 launches three coins, a worth of
    // 250 launches ten.
    const int count = std::min(worth, 10);
    for (int i = 0; i < count; ++i) {
        Vector3 from = dropPosition;
        // The first copy leaves from the exact drop point; the others are scattered around it.
        if (i > 0) {
            from.x += engine::Random::Range(-kCoinScatter, kCoinScatter);
            from.y += engine::Random::Range(-kCoinScatter, kCoinScatter);
        }
        auto* gui = GUIManager::Instance();
        const engine::Vector2 to = gui ? gui->CoinPos() : engine::Vector2{540.0f, 0.0f};
        auto* copy = DropItem(Coin, from, {to.x, to.y, 0.0f}, [] {
            if (auto* g = GUIManager::Instance()) g->UpdateCoin(true);
        });
        // Later copies get a shorter wait: with three coins the values are 0.3, 0.2 and 0.1.
        if (copy) copy->WaitTime = 0.3f / static_cast<float>(count) * static_cast<float>(count - i);
        if (auto* sound = SoundManager::Instance()) sound->CoinPlay(true);
        co_await engine::WaitForSecondsRealtime(0.05);
    }
}

engine::Routine UIItemDropedManager::DropingStars(Vector3 dropPosition, int worth) {
    const int count = std::min(worth, 10);
    for (int i = 0; i < count; ++i) {
        Vector3 from = dropPosition;
        if (i > 0) {
            from.x += engine::Random::Range(-kCoinScatter, kCoinScatter);
            from.y += engine::Random::Range(-kCoinScatter, kCoinScatter);
        }
        const engine::Vector2 to = QuestStars.Position ? QuestStars.Position() : engine::Vector2{};
        const bool last = i == count - 1;
        // The copy launched last calls Refresh and the others add one star each: a worth of 25
        // gives nine single steps and one Refresh, a worth of 1 just the Refresh.
        auto* copy = DropItem(QuestStar, from, {to.x, to.y, 0.0f}, [this, last] {
            if (last) {
                if (QuestStars.Refresh) QuestStars.Refresh();
            } else if (QuestStars.UpdateStars) {
                QuestStars.UpdateStars(1);
            }
        });
        if (copy) copy->WaitTime = 0.3f / static_cast<float>(count) * static_cast<float>(count - i);
        if (auto* sound = SoundManager::Instance()) sound->CoinPlay(true);
        co_await engine::WaitForSecondsRealtime(0.05);
    }
}

// Matches by name: "Coin(Clone)" returns to the pool registered for "Coin". A renamed copy matches
// no pool and is left as it is.
void UIItemDropedManager::BackToPool(UIDropItem* item) {
    if (!item) return;
    for (auto& c : mControlers) {
        if (c.Name + "(Clone)" == item->gameObject().name()) c.ItemPool->BackToPool(&item->gameObject());
    }
}

// Searches below this object, so a copy moved out of its subtree is not counted.
int UIItemDropedManager::FlyingCount() const {
    std::vector<UIDropItem*> items;
    engine::ui::FindAllInChildren(gameObject(), items);
    return static_cast<int>(std::count_if(items.begin(), items.end(), [](UIDropItem* i) { return i->Flying(); }));
}

void UIItemDropedManager::Bind(ScreenNodes& nodes) {
    Coin = nodes.Get<UIDropItem>("Coin");
    QuestStar = nodes.Get<UIDropItem>("QuestStar");
    FlyCell = nodes.Get<UIFlyingCell>("FlyCell");
}
