#pragma once
#include "engine/Object.hpp"
#include "engine/Routine.hpp"

// Every window of the game opens and closes through here; a window animates
// by overriding its routines, and one that overrides Closing must hide itself.
class UIWindow : public engine::Behaviour {
public:
    void Open();
    void Close();
    bool IsOpen() const { return attached() && gameObject().activeSelf(); }

protected:
    virtual engine::Routine Opening();
    virtual engine::Routine Closing();
};

// A window slot whose window a later part of the game fills in. It opens and
// closes like any window and shows nothing of its own.
class UIPlaceholderWindow : public UIWindow {};
