#pragma once
#include <functional>
#include <memory>

#include "engine/Math.hpp"
#include "engine/Object.hpp"
#include "engine/Routine.hpp"

class ScreenNodes;

namespace engine::ui {
class CanvasGroup;
}

struct UIDropItemSettings {
    // Seconds of real time between fading in and leaving.
    float WaitTime = 0.0f;
    // Seconds of game time the flight takes.
    float TravelTime = 0.5f;
    // How far the path bows sideways; positive bows it to the left of the direction of travel.
    float DistanceDeviationFactor = 0.0f;
    // Fade in and out in visible steps (true) or at once (false).
    bool TransprentTransiton = false;
};

// A small copy of a coin, a star or a tile that fades in at a point, flies on a
// bowed path to a target on screen, fades out and reports its arrival.
// Positions are in the reference space (pixels of the 1080 x 1920 layout, y down).
class UIDropItem : public engine::Behaviour, public UIDropItemSettings {
public:
    void Bind(ScreenNodes& nodes);
    engine::ui::CanvasGroup* OpacityGroup = nullptr;

    void Drop(engine::Vector3 dropPosition, engine::Vector3 destionation, std::function<void()> action);
    engine::Vector3 Destination() const { return mDestination; }
    bool Flying() const { return mFlying; }

    // Where the path is t seconds into a flight of travelTime from start to destination.
    static engine::Vector2 PathPoint(engine::Vector2 start, engine::Vector2 destination, float travelTime,
                                     float deviation, float t);
    // Moves a node so that its pivot sits on a reference-space point.
    static void PlaceAtWorld(engine::GameObject& object, engine::Vector2 world);
    // The centre of a node in reference space.
    static engine::Vector2 WorldCenter(const engine::GameObject& object);

    std::unique_ptr<engine::Component> Clone() const override;

protected:
    virtual std::unique_ptr<UIDropItem> MakeCopy() const { return std::make_unique<UIDropItem>(); }

private:
    engine::Routine Collect();
    engine::Vector3 mDestination{};
    std::function<void()> mAction;
    bool mFlying = false;
};
