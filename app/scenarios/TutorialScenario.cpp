/*
 * Brings up the first lessons and, for other scripts, closes the how-to-play one. The two
 * scenarios poll for a lesson's node for at most 30 seconds and log an error if it stays away.
 * CloseHowToPlay instead asks TutorialManager which lesson is in progress, and leaves any lesson
 * but how-to-play alone.
 */
#include "app/scenarios/ScenarioScripts.hpp"
#include "core/Tutorial.hpp"
#include "core/TutorialManager.hpp"
#include "engine/Log.hpp"
#include "engine/PreferenceStore.hpp"
#include "engine/Time.hpp"
#include "engine/ui/EventSystem.hpp"

namespace {
const char* const kHowToPlay = "GameUI/Tutorials/GamePlayTutorial";
const char* const kHowToPlaySkip = "GameUI/Tutorials/GamePlayTutorial/SkipText";
}  // namespace

namespace scenarios {

engine::Routine CloseHowToPlay(engine::World& world) {
    auto* lessons = TutorialManager::Instance();
    // Without a lesson the routine returns once these three seconds have passed; only a missing
    // manager makes it return at once.
    if (!lessons) co_return;
    // The in-level panel asks for its lessons once it has opened; a lesson finished before never comes.
    const double asked = engine::Time::RealTime() + 3.0;
    co_await engine::WaitUntil([lessons, asked] {
        return lessons->InProgressTutorial() || engine::Time::RealTime() > asked;
    });
    // The wait can also end by running out of time, so the lesson is read again and may be null
    // here.
    const ::Tutorial* lesson = lessons->InProgressTutorial();
    if (!lesson || lesson->TutorialType != Tutorials::GamePlayTutorial) co_return;
    // The tap must wait for the skip text, which marks the moment the lesson can be closed; the
    // tap itself goes to the whole lesson node.
    co_await engine::WaitUntil([&world] { return NodeShown(world, kHowToPlaySkip); });
    engine::ui::EventSystem::TapPath(world, kHowToPlay);
    co_await engine::WaitForSecondsRealtime(0.3);
}

Scenario Tutorial() {
    return {"tutorial", "a fresh start into level 1 until the how-to-play lesson can be closed",
            [](engine::World& world) -> engine::Routine {
                // Bounded, so a lesson that never comes still leaves a picture of what did.
                const double until = engine::Time::RealTime() + 30.0;
                co_await engine::WaitUntil([&world, until] {
                    return NodeShown(world, kHowToPlaySkip) ||
                           engine::Time::RealTime() > until;
                });
                // The wait ends the same way for success and for timeout, so the node is tested
                // once more to tell them apart.
                if (!NodeShown(world, kHowToPlaySkip)) {
                    engine::Log::Error("the how-to-play lesson did not come up within 30 s");
                }
                co_await engine::WaitForSecondsRealtime(0.3);
            },
            {}};
}

Scenario PerkLesson() {
    return {"perk-lesson", "a first launch at level 5 past how-to-play: the hint lesson's ring over the hint button",
            [](engine::World& world) -> engine::Routine {
                const char* const lesson = "GameUI/Tutorials/HintTutorial/Highlight";
                const double until = engine::Time::RealTime() + 30.0;
                co_await engine::WaitUntil(
                    [&world, lesson, until] { return NodeShown(world, lesson) || engine::Time::RealTime() > until; });
                if (!NodeShown(world, lesson)) engine::Log::Error("the hint lesson did not come up within 30 s");
                // The perk buttons grow in under it.
                co_await engine::WaitForSecondsRealtime(1.0);
            },
            [] {
                // SeedProgress is not used here because it also sets "play" for a later launch,
                // and this scenario is a first launch that merely starts at level 5.
                engine::PlayerPrefs::SetInt("unlock", 5);
                // Marks how-to-play as finished, so that the hint lesson is the one to come up.
                engine::PlayerPrefs::SetInt("GamePlayTutorial", 1);
            }};
}

}  // namespace scenarios
