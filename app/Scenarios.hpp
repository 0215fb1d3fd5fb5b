#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/Object.hpp"
#include "engine/Routine.hpp"
#include "engine/World.hpp"

// A scripted start: after boot, a routine drives the game through its real
// interface (taps by node path, waits) to a chosen moment, for screenshots and
// for looking at one screen without playing up to it. The script lives on an
// object that survives the change of scene.
struct Scenario {
    using Script = std::function<engine::Routine(engine::World&)>;
    using Preparation = std::function<void()>;
    Scenario(std::string name, std::string summary, Script script, Preparation prepare = {})
        : name(std::move(name)), summary(std::move(summary)), script(std::move(script)), prepare(std::move(prepare)) {}

    std::string name;
    std::string summary;
    Script script;
    // Runs before the first frame, so the saved state it writes is what the game loads.
    Preparation prepare;
};

// Every known scenario, in the order --help lists them.
const std::vector<Scenario>& Scenarios();
const Scenario* FindScenario(const std::string& name);

class ScenarioDriver final : public engine::Behaviour {
public:
    const Scenario* Script = nullptr;
    bool Finished() const { return mFinished; }

protected:
    void Start() override;

private:
    engine::Routine Running();
    bool mFinished = false;
};

// Creates the driver for the named scenario; false when no scenario has that name.
bool StartScenario(engine::World& world, const std::string& name);

// For scripts: the node at path exists and is shown.
bool NodeShown(engine::World& world, const std::string& path);
