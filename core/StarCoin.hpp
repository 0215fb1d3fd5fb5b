#pragma once
#include <memory>

#include "engine/Routine.hpp"
#include "presentation/FxManager.hpp"

class ScreenNodes;

namespace engine::ui {
class Text;
}

// A cashed star turning into coins: the amount shows over the star, and at its
// claim moment the coins fly to the header. They were paid with the star at the
// level's completion; the effect only shows them.
class StarCoin : public ParticleFX {
public:
    void Bind(ScreenNodes& nodes);
    // The point the coins fly from; the child named "CoinPos" (or the effect itself) when unset.
    engine::GameObject* CoinPos = nullptr;
    // Seconds of real time from SetAmount to the coins' flight; less than the effect's Time.
    float ClaimAfter = 0.45f;

    void SetAmount(int amount);
    void ClaimCoin();
    int amount() const { return mAmount; }
    bool claimPending() const { return mPending; }

    std::unique_ptr<engine::Component> Clone() const override;

protected:
    // An effect cut short sends no coins flying: they are the player's already.
    void OnDisable() override;
    // The effect turns as it bursts; the amount stays upright.
    void LateUpdate() override;

private:
    engine::Routine Claiming();
    engine::ui::Text* mAmountText = nullptr;
    int mAmount = 0;
    bool mPending = false;
};
