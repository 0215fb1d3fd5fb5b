#pragma once
#include <any>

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

// A window slot whose window a later part of the game fills in: its frame
// pops in (on real time, as windows often open over a paused game) and it
// closes like any window.
class UIPlaceholderWindow : public UIWindow {
public:
    engine::GameObject* Frame = nullptr;
    static constexpr float kPopTime = 0.18f;

    // A window that opens with an argument (a reward, an item, an ad) keeps the
    // latest one here, for the screen that takes this slot's place.
    void OpenWith(std::any argument) {
        OpenedWith = std::move(argument);
        Open();
    }
    template <typename T>
    const T* Argument() const {
        return std::any_cast<T>(&OpenedWith);
    }
    std::any OpenedWith;

protected:
    engine::Routine Opening() override;
};
