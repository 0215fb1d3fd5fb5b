#pragma once
#include <memory>
#include <vector>

#include "engine/Object.hpp"

class ScreenNodes;

namespace engine::ui {
class Text;
}
class Level;
class UIStar;

// One level on the map (and in the daily challenge): its number, a lock while
// it is closed, its stars once it is open and a done mark once it is passed.
// The parts are found by name in a copy, so the map can copy its first button.
class UILevelButton : public engine::Behaviour {
public:
    void Bind(ScreenNodes& nodes);
    // Child names the parts are found under.
    static constexpr const char* kNumber = "Number";
    static constexpr const char* kLock = "Lock";
    static constexpr const char* kStars = "Stars";
    static constexpr const char* kDone = "Done";
    // Shown while the level is open and not yet passed; optional.
    static constexpr const char* kCurrent = "Current";
    // The mark of a harder level; optional.
    static constexpr const char* kHard = "Hard";

    engine::ui::Text* Number = nullptr;
    engine::GameObject* LockOverlay = nullptr;
    engine::GameObject* StarsParrent = nullptr;
    engine::GameObject* DoneLayout = nullptr;
    engine::GameObject* CurrentLayout = nullptr;
    engine::GameObject* HardMark = nullptr;

    void Show(Level* level);
    void DontShow();
    void Onclick();

    Level* level() const { return mLevel; }
    const std::vector<UIStar*>& stars() const { return mStars; }

    std::unique_ptr<engine::Component> Clone() const override { return std::make_unique<UILevelButton>(); }

protected:
    void Awake() override;

private:
    void FindParts();

    std::vector<UIStar*> mStars;
    Level* mLevel = nullptr;
    bool mFound = false;
};
