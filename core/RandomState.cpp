#include "core/RandomState.hpp"

#include "engine/Random.hpp"
#include "engine/ui/Animator.hpp"

void RandomState::OnStateEnter(engine::ui::Animator& animator) {
    // Random::Range gives the low bound for an empty range, so a count of 0 or less sets 0.
    animator.SetInteger(parameterName, engine::Random::Range(0, RanadomNumber));
}

void RandomState::Update() {
    if (!mAnimator) mAnimator = gameObject().GetComponent<engine::ui::Animator>();
    if (!mAnimator) return;
    const std::string& state = mAnimator->currentState();
    if (state == mLastState) return;
    mLastState = state;
    if (state == StateName) OnStateEnter(*mAnimator);
}
