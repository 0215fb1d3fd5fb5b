#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/Math.hpp"
#include "engine/Object.hpp"
#include "engine/Routine.hpp"
#include "engine/Singleton.hpp"

class ScreenNodes;

class Pool;
class StarCoin;
class UIBlock;
class BlockCell;

struct ParticleFXSettings {
    bool RandomRotation = false;
    // Goes back to the manager's pool when done; cleared, the copy is left hidden for good.
    bool FxmanagerCallBack = true;
    // Seconds of real time on screen.
    float Time = 1.0f;
    // How far the sparkles fly out, as a multiple of where they start.
    float Spread = 1.6f;
    // Degrees per second the burst turns while it shows. A turned burst is
    // drawn rotated, which the software renderer pays for on every frame.
    float Spin = 40.0f;
};

// A short effect: a burst of pictures flying out from a point and fading.
class ParticleFX : public engine::Behaviour, public ParticleFXSettings {
public:
    void Bind(ScreenNodes& nodes);
    void Show(engine::Vector3 pos);
    void Show();
    void Destroy();
    std::unique_ptr<engine::Component> Clone() const override;

private:
    engine::Routine Showing();
    std::vector<engine::Vector2> mStartPositions;
    bool mCaptured = false;
};

struct FxControler {
    std::string Name;
    ParticleFX* FX = nullptr;
    Pool* FXPool = nullptr;
};

// Plays effects at a point from recycled copies, one pool per kind.
class FxManager : public engine::Behaviour, public engine::Singleton<FxManager> {
public:
    void Bind(ScreenNodes& nodes);
    ParticleFX* StarLost = nullptr;
    ParticleFX* HintExplode = nullptr;
    ParticleFX* WinStarx = nullptr;
    ParticleFX* NextEffect = nullptr;
    ParticleFX* CellShine = nullptr;
    ParticleFX* DestroyingCell = nullptr;
    ParticleFX* StarCoin = nullptr;

    ParticleFX* Genrate(ParticleFX* fX, engine::Vector3 pos);
    ParticleFX* GenerateExplodEffect(engine::Vector3 pos) { return Genrate(HintExplode, pos); }
    ParticleFX* GenerateWinStars();
    // A copy of the StarCoin template at pos showing amount; null (and nothing paid) without one.
    ::StarCoin* GenerateStarCoin(int amount, engine::Vector2 pos);
    // At the tile view's centre.
    ParticleFX* GenerateCellEffect(UIBlock* cell);
    // pos is a reference-space point (as views report where they are).
    ParticleFX* GenerateDestroyingBlock(const std::shared_ptr<BlockCell>& cell, engine::Vector2 pos,
                                        engine::Vector2 size);
    // The effect-layer position (measured from the layer's centre) of a reference-space point.
    engine::Vector3 AtWorld(engine::Vector2 world) const;
    void BackToPool(ParticleFX* fx);

    const std::vector<FxControler>& controlers() const { return mControlers; }

private:
    FxControler& controler(ParticleFX* fx);
    std::vector<FxControler> mControlers;
};
