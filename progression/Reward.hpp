#pragma once
#include <string>

#include "engine/Math.hpp"
#include "progression/RewardType.hpp"

// One thing the game hands out: a kind and an amount, and optionally a large
// icon of its own. Claiming routes it to the owner of that kind of goods.
class Reward {
public:
    Reward() = default;
    Reward(RewardType type, int amount, std::string icon = {})
        : TypeOfGift(type), Amount(amount), mIcon(std::move(icon)) {}

    RewardType TypeOfGift = RewardType::Coin;
    int Amount = 0;

    // Grants the reward. `pos` is the screen position of the claiming control,
    // where quest stars start their fly-in. Coins arrive without the fly-in;
    // callers that want it use Player::AddCoinWithDrop themselves.
    void Claim(engine::Vector2 pos, bool WithRewardShow) const;

    // The asset name of the large or the small icon.
    std::string Icon(bool IsBig) const;
    std::string Name() const;
    void SetIcon(std::string icon) { mIcon = std::move(icon); }
    const std::string& OwnIcon() const { return mIcon; }

private:
    std::string mIcon;
};
