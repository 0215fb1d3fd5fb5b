#pragma once
#include "engine/Event.hpp"
#include "engine/Math.hpp"
#include "engine/Object.hpp"
#include "engine/Singleton.hpp"

enum class GraphicQuality { High = 0, Medium = 1, low = 2 };
enum class ShadowType { RealShadow = 0, FakeShadow2D = 1, NoShadow = 2 };

// Caps the render resolution and applies the stored graphics level at start.
class ResolutionManager : public engine::Behaviour, public engine::Singleton<ResolutionManager> {
public:
    using GraphicChangeCallBack = engine::Event<GraphicQuality>;
    static inline GraphicChangeCallBack OnGraphicChanged;

    // Scene setting.
    float MaxWidthSize = 1920.0f;

    static void SetGraphic(GraphicQuality quality, bool Manual);
    static void ChangeShadowType();
    static ShadowType CurrentShadowType() { return mCurrentShadowType; }
    static GraphicQuality CurrenGraphicQuality() { return mGraphicQuality; }
    static bool ManualSet() { return mManualSet; }
    static engine::Vector2 MaxResolution() { return mMaxResolution; }
    // Back to the values of a fresh start (tests start each case from them).
    static void ResetStaticState();

protected:
    void Awake() override { GraphicInitialize(); }

private:
    void GraphicInitialize();

    static inline bool mManualSet = false;
    static inline engine::Vector2 mMaxResolution{};
    static inline ShadowType mCurrentShadowType = ShadowType::FakeShadow2D;
    static inline GraphicQuality mGraphicQuality = GraphicQuality::High;
};
