#pragma once
#include "engine/Object.hpp"

// One star of a rating: the filled picture over the empty one.
class UIStar : public engine::Behaviour {
public:
    engine::GameObject* FillStar = nullptr;

    // A filled star that goes out with the effect flag plays the star-lost effect where it stands.
    void Show(bool active, bool withEffect);
    bool filled() const { return FillStar && FillStar->activeSelf(); }
};
