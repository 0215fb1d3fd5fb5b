#pragma once
#include <functional>
#include <string>
#include <vector>

#include "core/BlockCell.hpp"
#include "engine/Math.hpp"
#include "engine/Object.hpp"
#include "engine/Routine.hpp"

class ScreenNodes;

class Pool;
class UIDropItem;
class UIFlyingCell;

struct DropControler {
    std::string Name;
    UIDropItem* mItem = nullptr;
    Pool* ItemPool = nullptr;
};

// Launches flying copies of a coin, a quest star or a tile from recycled
// copies, one pool per template. Positions are reference-space points.
class UIItemDropedManager : public engine::Behaviour, public engine::Singleton<UIItemDropedManager> {
public:
    void Bind(ScreenNodes& nodes);
    // Where quest stars fly and what their arrival does; the quest window fills it in.
    struct QuestStarCounter {
        std::function<engine::Vector2()> Position;
        std::function<void(int)> UpdateStars;
        std::function<void()> Refresh;
    };

    // Scene settings.
    UIDropItem* Coin = nullptr;
    UIDropItem* QuestStar = nullptr;
    UIFlyingCell* FlyCell = nullptr;
    QuestStarCounter QuestStars;

    // Coins land no further than this from the drop point (pixels each way).
    static constexpr float kCoinScatter = 20.0f;

    UIDropItem* DropItem(UIDropItem* item, engine::Vector3 dropPosition, engine::Vector3 destination,
                         std::function<void()> action);
    UIFlyingCell* DropCell(const std::shared_ptr<BlockCell>& cell, engine::Vector3 dropPos,
                           engine::Vector3 destination, engine::Vector2 size, std::function<void()> action);
    void DropCoin(engine::Vector3 dropPosition, int worth);
    void DropQuestStar(engine::Vector3 dropPosition, int worth);
    void BackToPool(UIDropItem* item);

    const std::vector<DropControler>& controlers() const { return mControlers; }
    // The items of every pool that are flying now.
    int FlyingCount() const;

private:
    UIDropItem* GetItem(UIDropItem* item);
    engine::Routine DropingCoin(engine::Vector3 dropPosition, int worth);
    engine::Routine DropingStars(engine::Vector3 dropPosition, int worth);

    std::vector<DropControler> mControlers;
};
