/*
 * Finds scripted starts by name and runs the chosen one as a coroutine on an object that outlives
 * scene changes.
 */
#include "app/Scenarios.hpp"

#include "app/scenarios/ScenarioScripts.hpp"
#include "engine/Log.hpp"
#include "engine/ui/UiTree.hpp"

const std::vector<Scenario>& Scenarios() {
    static const std::vector<Scenario> kAll = scenarios::All();
    return kAll;
}

// Names must match exactly. The pointer stays valid for the whole run, because the list is a
// static that is never changed.
const Scenario* FindScenario(const std::string& name) {
    for (const auto& s : Scenarios()) {
        if (s.name == name) return &s;
    }
    return nullptr;
}

void ScenarioDriver::Start() { StartRoutine(Running()); }

engine::Routine ScenarioDriver::Running() {
    // Waits for the script's routine to end before Finished() turns true; with no script it
    // finishes at once.
    if (Script && Script->script) co_await Script->script(gameObject().world());
    engine::Log::Info("scenario finished: " + (Script ? Script->name : std::string("none")));
    mFinished = true;
}

bool StartScenario(engine::World& world, const std::string& name) {
    const Scenario* scenario = FindScenario(name);
    if (!scenario) return false;
    if (scenario->prepare) scenario->prepare();
    auto& object = world.CreateObject("ScenarioDriver");
    world.DontDestroyOnLoad(object);
    object.AddComponentWith<ScenarioDriver>([&](ScenarioDriver& d) { d.Script = scenario; });
    return true;
}

bool NodeShown(engine::World& world, const std::string& path) {
    engine::GameObject* node = engine::ui::FindPath(world, path);
    return node && node->activeInHierarchy();
}
