#pragma once
#include <string>

#include "engine/Object.hpp"
#include "engine/Routine.hpp"

// One of the full-screen panels; the panel switch waits until Closing has hidden it.
class UIPanel : public engine::Behaviour {
public:
    // Which of the game's panels it is: its description's "panel" (a name of Panels).
    std::string PanelId;

    bool IsActive() const { return attached() && gameObject().activeSelf(); }
    void Open();
    void Close(bool instant);

protected:
    virtual engine::Routine Opening() = 0;
    virtual engine::Routine Closing() = 0;
};

// A panel slot whose screen a later part of the game builds; until then it
// opens at once, shows only its background and closes at once.
class UIPlaceholderPanel : public UIPanel {
protected:
    engine::Routine Opening() override;
    engine::Routine Closing() override;
};
