/*
 * Shows an amount of coins over an effect and, after a real-time delay, sends them flying.
 * SetAmount writes the text, marks a claim as pending and starts Claiming, which waits and then
 * calls ClaimCoin. The pending flag ties these together: ClaimCoin does nothing without it, and
 * OnDisable clears it.
 */
#include "core/StarCoin.hpp"

#include <string>

#include "engine/Log.hpp"
#include "engine/ui/Components.hpp"
#include "engine/ui/UiTree.hpp"
#include "ui/GUIManager.hpp"
#include "ui/UIItemDropedManager.hpp"
#include "presentation/SoundManager.hpp"
#include "ui/ScreenNodes.hpp"

// CoinPos and the text pointer are left null, so the copy looks them up among its own children
// instead of using the template's.
std::unique_ptr<engine::Component> StarCoin::Clone() const {
    auto copy = std::make_unique<StarCoin>();
    static_cast<ParticleFXSettings&>(*copy) = static_cast<const ParticleFXSettings&>(*this);
    copy->ClaimAfter = ClaimAfter;
    return copy;
}

void StarCoin::SetAmount(int amount) {
    if (auto* sound = SoundManager::Instance()) sound->Play(sound->StarCoin);
    if (!mAmountText) mAmountText = engine::ui::FindInChildren<engine::ui::Text>(gameObject());
    if (mAmountText) mAmountText->text = std::string("+").append(std::to_string(amount));
    // A copy reused before its claim moment sends the old coins flying first.
    if (mPending) ClaimCoin();
    mAmount = amount;
    mPending = true;
    // With no routine to wait in, the claim moment would never come, so the coins fly at once.
    if (!isActiveAndEnabled() || StartRoutine(Claiming()) == 0) ClaimCoin();
}

engine::Routine StarCoin::Claiming() {
    co_await engine::WaitForSecondsRealtime(ClaimAfter);
    ClaimCoin();
}

void StarCoin::ClaimCoin() {
    if (!mPending) return;
    // Cleared before the flight starts, so a second call for the same amount stops at the check
    // above.
    mPending = false;
    if (!CoinPos) CoinPos = gameObject().FindChild("CoinPos");
    engine::GameObject& from = CoinPos ? *CoinPos : gameObject();
    auto* rect = from.GetComponent<engine::ui::RectTransform>();
    const engine::Vector2 at = rect ? rect->WorldRect().Center() : engine::Vector2{};
    if (auto* drops = UIItemDropedManager::Instance()) {
        drops->DropCoin({at.x, at.y, 0.0f}, mAmount);
    } else if (auto* gui = GUIManager::Instance()) {
        gui->UpdateCoin(true);
    }
}

void StarCoin::OnDisable() { mPending = false; }

void StarCoin::LateUpdate() {
    auto* own = gameObject().GetComponent<engine::ui::RectTransform>();
    auto* text = mAmountText ? mAmountText->gameObject().GetComponent<engine::ui::RectTransform>() : nullptr;
    // Opposite angles cancel: an effect turned by 30 gives its text -30.
    if (own && text) text->rotation = -own->rotation;
}

void StarCoin::Bind(ScreenNodes& nodes) {
    ParticleFX::Bind(nodes);
    nodes.Setting("ClaimAfter", ClaimAfter);
}
