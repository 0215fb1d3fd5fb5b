#pragma once
#include "engine/Math.hpp"
#include "engine/Object.hpp"
#include "engine/Routine.hpp"

class ScreenNodes;

namespace engine {
class GameObject;
}

enum class ButtonAnimationIn { GetIn = 0, Scale = 1 };

// A button that slides or grows into place and shrinks away. Its resting
// position and scale are read at the first Show, so the scene must place it
// before anything animates it.
class UIButton : public engine::Behaviour {
public:
    // Its InitAnimation; a child named "Lock" is its lock overlay; a tap plays the click sound before the handlers bound after it.
    void Bind(ScreenNodes& nodes);
    enum class Postion { Rigt = 0, Left = 1 };

    ButtonAnimationIn InitAnimation = ButtonAnimationIn::GetIn;
    engine::GameObject* LockOverlayLayout = nullptr;
    float Move = 700.0f;

    void Show(bool show, bool withAnimation, bool isLocked);
    void OnClickSound();

    Postion side() const { return mPos; }
    engine::Vector2 restingPosition() const { return mFirsPos; }
    engine::Vector2 restingScale() const { return mFirstScale; }
    bool initialised() const { return mIsInit; }

protected:
    void Init();
    engine::Routine GetIn();
    engine::Routine ScaleIn();
    engine::Routine ScaleOut();

public:
    // Entry and exit durations in seconds of game time.
    float mInTime = 0.3f;
    float mOutTime = 0.05f;

private:
    Postion mPos = Postion::Rigt;
    engine::Vector2 mFirsPos{};
    bool mIsInit = false;
    engine::Vector2 mFirstScale{1, 1};
};
