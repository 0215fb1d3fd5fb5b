#include "app/scenarios/ScenarioScripts.hpp"
#include "core/Tutorial.hpp"
#include "core/TutorialManager.hpp"
#include "engine/Log.hpp"
#include "engine/Time.hpp"

namespace scenarios {

Scenario Tutorial() {
    return {"tutorial", "a fresh start into level 1 until the how-to-play lesson can be closed",
            [](engine::World& world) -> engine::Routine {
                // Bounded, so a lesson that never comes still leaves a picture of what did.
                const double until = engine::Time::RealTime() + 30.0;
                co_await engine::WaitUntil([&world, until] {
                    return NodeShown(world, "GameUI/Tutorials/GamePlayTutorial/SkipText") ||
                           engine::Time::RealTime() > until;
                });
                if (!NodeShown(world, "GameUI/Tutorials/GamePlayTutorial/SkipText")) {
                    engine::Log::Error("the how-to-play lesson did not come up within 30 s");
                }
                co_await engine::WaitForSecondsRealtime(0.3);
            },
            {}};
}

}  // namespace scenarios
