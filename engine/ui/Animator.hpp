#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/ui/Components.hpp"

namespace engine::ui {

enum class TweenProperty { Position, Scale, Alpha, Rotation };
enum class Ease { Linear, OutQuad, InOutQuad, OutBack };

// One property moving from one value to another. Alpha and rotation read only x.
struct Tween {
    TweenProperty property = TweenProperty::Scale;
    Vector2 from{};
    Vector2 to{};
    float delay = 0.0f;
    float duration = 0.25f;
    Ease ease = Ease::OutQuad;
};

struct AnimatorState {
    std::string name;
    std::vector<Tween> tweens;
    bool loop = false;
};

// Leaves a state (any state when from is empty) once its condition holds.
struct AnimatorTransition {
    enum class Kind { Trigger, Bool, Int, Finished };
    std::string from;
    std::string to;
    Kind kind = Kind::Trigger;
    std::string parameter;
    int value = 1;  // the bool (0 or 1) or int the parameter must equal
};

struct AnimatorSettings {
    std::vector<AnimatorState> states;  // the first is the entry state
    std::vector<AnimatorTransition> transitions;
    bool useUnscaledTime = false;
};

// A small data-driven state machine of tweens over the node's rect and group.
class Animator : public CopyableComponent<Animator, AnimatorSettings, Behaviour> {
public:
    // Setting a parameter or playing a state asks for the next frame, where it takes effect.
    void SetTrigger(const std::string& name) {
        mTriggers[name] = true;
        Wake();
    }
    void ResetTrigger(const std::string& name) { mTriggers.erase(name); }
    void SetBool(const std::string& name, bool value) {
        mInts[name] = value ? 1 : 0;
        Wake();
    }
    bool GetBool(const std::string& name) const { return GetInt(name) != 0; }
    void SetInteger(const std::string& name, int value) {
        mInts[name] = value;
        Wake();
    }
    int GetInt(const std::string& name) const;

    const std::string& currentState() const;
    float stateTime() const { return mStateTime; }
    // Jumps to a state at once (its tweens restart).
    void Play(const std::string& state);
    // Moves the animation on by dt seconds; Update calls it with the frame's delta.
    void Advance(float dt);

protected:
    void Update() override;

private:
    void Wake();
    // Another frame changes something: a tween still runs or a transition is ready.
    bool Moving() const;
    bool Matches(const AnimatorTransition& t) const;
    void Enter(int index);
    void ApplyTweens();
    bool StateFinished() const;

    int mState = -1;
    float mStateTime = 0.0f;
    // The frame whose delta predates the state last played, so does not count for it:
    // the loop may have slept until the tap that played it, and that whole sleep is the
    // delta of the frame after.
    std::int64_t mPlayedBeforeFrame = -1;
    std::map<std::string, bool> mTriggers;
    std::map<std::string, int> mInts;
};

float Evaluate(Ease ease, float t);

}  // namespace engine::ui
