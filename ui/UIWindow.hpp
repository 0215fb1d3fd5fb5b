#pragma once
#include <any>
#include <string>
#include <vector>

#include "engine/Object.hpp"
#include "engine/Routine.hpp"

class ScreenNodes;

// Every window of the game opens and closes through here; a window animates
// by overriding its routines, and one that overrides Closing must hide itself.
class UIWindow : public engine::Behaviour {
public:
    // The id GUIManager opens it by: its description's "window" (empty for the
    // windows nobody opens by id, such as the dialog boxes and the lessons).
    std::string WindowId;

    // A window may open with an argument (a reward, an item, an ad); it keeps
    // the latest one for its screen to read while it opens.
    void Open(std::any argument = {});
    void Close();
    // What the back key does while this is the top-most window: by default it
    // closes, as the window's own close button would.
    virtual void Back();
    bool IsOpen() const { return attached() && gameObject().activeSelf(); }
    // Whether a window (a lesson, a dialog, any window) is open in world: then
    // it covers the level and the player cannot play.
    static bool AnyOpenIn(const engine::World& world);
    template <typename T>
    const T* Argument() const {
        return std::any_cast<T>(&mArgument);
    }

protected:
    virtual engine::Routine Opening();
    virtual engine::Routine Closing();
    // Counted while on screen.
    void OnEnable() override;
    void OnDisable() override;
    // Leaves GUIManager's registry.
    void OnDestroy() override;

private:
    std::any mArgument;
};

// A window slot whose window a later part of the game fills in: its frame
// pops in (on real time, as windows often open over a paused game) and its
// close button closes it.
class UIPlaceholderWindow : public UIWindow {
public:
    engine::GameObject* Frame = nullptr;
    static constexpr float kPopTime = 0.18f;

    void Bind(ScreenNodes& nodes);

protected:
    engine::Routine Opening() override;
};
