#pragma once
#include <string>

#include "engine/Object.hpp"

namespace engine::ui {
class Animator;
}

// Attached next to an animator: every time the animator enters StateName, the
// integer parameter parameterName gets a random value 0..RanadomNumber-1, so
// idle loops pick one of several variations.
class RandomState : public engine::Behaviour {
public:
    std::string StateName;
    std::string parameterName;
    int RanadomNumber = 1;

    void OnStateEnter(engine::ui::Animator& animator);

protected:
    void Update() override;

private:
    engine::ui::Animator* mAnimator = nullptr;
    std::string mLastState;
};
