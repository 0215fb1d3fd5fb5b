/*
 * Plays short effects from pooled copies of template objects. A Generate call hands its template
 * to Genrate, which takes a copy from that template's pool and shows it at a position. The copy's
 * own routine then animates it and ends in Destroy, which gives it back through BackToPool. Pools
 * are matched by object name in both directions, so template names must differ and copies must
 * keep theirs.
 */
#include "presentation/FxManager.hpp"

#include "core/StarCoin.hpp"
#include "core/DestroyingBlock.hpp"
#include "core/UIBlock.hpp"
#include "engine/Log.hpp"
#include "engine/Random.hpp"
#include "engine/Time.hpp"
#include "engine/ui/Components.hpp"
#include "ui/Pool.hpp"
#include "ui/ScreenNodes.hpp"

using engine::ui::CanvasGroup;
using engine::ui::RectTransform;

// Only the settings part is copied; the captured layout is left out, so the copy records the
// positions of its own children on its first run.
std::unique_ptr<engine::Component> ParticleFX::Clone() const {
    auto copy = std::make_unique<ParticleFX>();
    static_cast<ParticleFXSettings&>(*copy) = static_cast<const ParticleFXSettings&>(*this);
    return copy;
}

void ParticleFX::Show(engine::Vector3 pos) {
    if (auto* rect = gameObject().GetComponent<RectTransform>()) rect->anchoredPosition = {pos.x, pos.y};
    Show();
}

void ParticleFX::Show() {
    if (auto* rect = gameObject().GetComponent<RectTransform>()) {
        // Set on both branches because Spin adds to the rotation, and a reused copy would
        // otherwise start at the angle where its last run ended.
        rect->rotation = RandomRotation ? static_cast<float>(engine::Random::Range(-180, 180)) : 0.0f;
    }
    gameObject().SetActive(true);
    StartRoutine(Showing());
}

engine::Routine ParticleFX::Showing() {
    // A reused copy starts from the same layout as a fresh one.
    if (!mCaptured) {
        mCaptured = true;
        for (auto* child : gameObject().children()) {
            auto* rect = child->GetComponent<RectTransform>();
            // A child without a rect still gets an entry, which keeps the indexes in step with
            // children().
            mStartPositions.push_back(rect ? rect->anchoredPosition : engine::Vector2{});
        }
    }
    auto* group = gameObject().GetComponent<CanvasGroup>();
    auto* rect = gameObject().GetComponent<RectTransform>();
    // A zero or negative Time skips the loop, so t is never divided by zero and the effect ends at
    // once.
    const float duration = Time > 0.0f ? Time : 0.0f;
    float elapsed = 0.0f;
    while (elapsed < duration) {
        const float t = elapsed / duration;
        const float out = 1.0f - (1.0f - t) * (1.0f - t);  // fast start, soft landing
        const auto& children = gameObject().children();
        for (std::size_t i = 0; i < children.size() && i < mStartPositions.size(); ++i) {
            if (auto* r = children[i]->GetComponent<RectTransform>()) {
                // Start positions are scaled about the parent's origin: with Spread 3 at half
                // time, out is 0.75 and k is 2.5, so a child at x 10 stands at 25. Working from
                // the stored position keeps the steps from compounding.
                const float k = 1.0f + (Spread - 1.0f) * out;
                r->anchoredPosition = {mStartPositions[i].x * k, mStartPositions[i].y * k};
                const float s = 0.6f + 0.6f * (1.0f - t);
                r->localScale = {s, s};
            }
        }
        // Opaque for the first 60% of the time, then a linear fade: t = 0.8 gives 0.5.
        if (group) group->alpha = t < 0.6f ? 1.0f : 1.0f - (t - 0.6f) / 0.4f;
        if (rect && Spin != 0.0f) rect->rotation += Spin * engine::Time::UnscaledDeltaTime();
        co_await engine::NextFrame{};
        // Read after the wait, so it counts the frame just begun; unscaled time keeps effects
        // running when game time is slowed or stopped.
        elapsed += engine::Time::UnscaledDeltaTime();
    }
    Destroy();
}

void ParticleFX::Destroy() {
    // Without this flag the object is only hidden and does not return to a pool.
    if (FxmanagerCallBack) {
        if (auto* fx = FxManager::Instance()) fx->BackToPool(this);
    }
    gameObject().SetActive(false);
}

FxControler& FxManager::controler(ParticleFX* fx) {
    const std::string& name = fx->gameObject().name();
    for (auto& c : mControlers) {
        if (c.Name == name) return c;
    }
    // The first use of a template name adds a pool for it; later calls with that name find it in
    // the loop above.
    auto& pool = gameObject().AddComponent<Pool>();
    pool.SetData(&fx->gameObject());
    mControlers.push_back(FxControler{name, fx, &pool});
    return mControlers.back();
}

ParticleFX* FxManager::Genrate(ParticleFX* fX, engine::Vector3 pos) {
    if (!fX) {
        engine::Log::Warning("effect not played: its template is missing from the scene");
        return nullptr;
    }
    auto* object = controler(fX).FXPool->New();
    auto* copy = object ? object->GetComponent<ParticleFX>() : nullptr;
    if (!copy) return nullptr;
    copy->Show(pos);
    return copy;
}

ParticleFX* FxManager::GenerateWinStars() {
    auto* rect = gameObject().GetComponent<RectTransform>();
    const engine::Vector2 at = rect ? rect->anchoredPosition : engine::Vector2{};
    return Genrate(WinStarx, {at.x, at.y, 0.0f});
}

::StarCoin* FxManager::GenerateStarCoin(int amount, engine::Vector2 pos) {
    auto* copy = dynamic_cast<::StarCoin*>(Genrate(StarCoin, {pos.x, pos.y, 0.0f}));
    if (!copy) {
        // Genrate has already logged a missing template, so this warns only when one is set.
        if (StarCoin) engine::Log::Warning("star-coin template is not a StarCoin effect");
        return nullptr;
    }
    copy->SetAmount(amount);
    return copy;
}

void FxManager::BackToPool(ParticleFX* fx) {
    for (auto& c : mControlers) {
        // Relies on pooled copies being named after their template plus "(Clone)"; a renamed copy
        // matches no pool and is merely hidden by Destroy.
        if (c.Name + "(Clone)" == fx->gameObject().name()) c.FXPool->BackToPool(&fx->gameObject());
    }
}

// Turns a world point into an offset from the centre of this object's rect: (500, 900) with the
// centre at (360, 640) gives (140, 260).
engine::Vector3 FxManager::AtWorld(engine::Vector2 world) const {
    auto* rect = gameObject().GetComponent<RectTransform>();
    const engine::Vector2 centre =
        rect ? rect->WorldRect().Center()
             : engine::Vector2{engine::ui::kReferenceWidth * 0.5f, engine::ui::kReferenceHeight * 0.5f};
    return {world.x - centre.x, world.y - centre.y, 0.0f};
}

ParticleFX* FxManager::GenerateCellEffect(UIBlock* cell) {
    if (!cell) return nullptr;
    auto* rect = cell->gameObject().GetComponent<RectTransform>();
    if (!rect) return nullptr;
    return Genrate(CellShine, AtWorld(rect->WorldRect().Center()));
}

ParticleFX* FxManager::GenerateDestroyingBlock(const std::shared_ptr<BlockCell>& cell, engine::Vector2 pos,
                                               engine::Vector2 size) {
    auto* copy = Genrate(DestroyingCell, AtWorld(pos));
    if (auto* block = dynamic_cast<DestroyingBlock*>(copy)) {
        block->SetBlock(cell, size);
    } else if (copy) {
        // Reached only when a copy exists but has another type; a null copy fails both tests and
        // is returned as it is.
        engine::Log::Warning("the tile-destroy effect is not a DestroyingBlock; shown without the tile");
    }
    return copy;
}

void ParticleFX::Bind(ScreenNodes& nodes) {
    nodes.Setting("RandomRotation", RandomRotation);
    nodes.Setting("FxmanagerCallBack", FxmanagerCallBack);
    nodes.Setting("Time", Time);
    // A Spread of 1 leaves the children in place and 0 draws them to the origin.
    nodes.Setting("Spread", Spread);
    nodes.Setting("Spin", Spin);
}

void FxManager::Bind(ScreenNodes& nodes) {
    WinStarx = nodes.Get<ParticleFX>("WinStars");
    HintExplode = nodes.Get<ParticleFX>("HintExplode");
    CellShine = nodes.Get<ParticleFX>("CellShine");
    StarLost = nodes.Get<ParticleFX>("StarLost");
    NextEffect = nodes.Get<ParticleFX>("NextEffect");
    StarCoin = nodes.Get<::StarCoin>("StarCoin");
    DestroyingCell = nodes.Get<DestroyingBlock>("DestroyingCell");
}
