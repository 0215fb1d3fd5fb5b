#pragma once
#include <memory>

#include "engine/Object.hpp"

class ScreenNodes;

// One star of a rating: the filled picture over the empty one.
class UIStar : public engine::Behaviour {
public:
    void Bind(ScreenNodes& nodes);
    engine::GameObject* FillStar = nullptr;

    // A filled star that goes out with the effect flag plays the star-lost effect where it stands.
    void Show(bool active, bool withEffect);
    bool filled() const { return FillStar && FillStar->activeSelf(); }

    // A copy finds its filled picture again: the template's belongs to the template.
    std::unique_ptr<engine::Component> Clone() const override { return std::make_unique<UIStar>(); }
};
