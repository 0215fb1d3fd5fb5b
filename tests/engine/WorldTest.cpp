/*
 * Steps a world frame by frame and compares the order of lifecycle calls, the time values and the
 * set of loaded scenes with what is expected. Probes attached to objects write each call they
 * receive to one shared trace, and a hook in their Update lets a test create, destroy or switch
 * scenes in the middle of a frame. Such removals and switches take effect at the end of the frame,
 * while the same calls made between frames act before they return. Tests clear the trace after the
 * setup, so that it holds just the calls under test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Object.hpp"
#include "engine/World.hpp"
#include "tests/support/WorldFixture.hpp"

using namespace engine;

namespace {

// Writes every lifecycle call to a shared trace, tagged with its name.
class Probe : public Behaviour {
public:
    // Not owned; while it is null the probe records nothing.
    std::vector<std::string>* trace = nullptr;
    std::string tag;
    // Runs after the Update entry is written, so whatever it triggers appears behind that entry in
    // the trace.
    std::function<void()> onUpdate;

protected:
    void Record(const char* what) {
        if (trace) trace->push_back(tag + "." + what);
    }
    void Awake() override { Record("Awake"); }
    void OnEnable() override { Record("OnEnable"); }
    void Start() override { Record("Start"); }
    void Update() override {
        Record("Update");
        if (onUpdate) onUpdate();
    }
    void OnDisable() override { Record("OnDisable"); }
    void OnDestroy() override { Record("OnDestroy"); }
};

class WorldTest : public testsupport::WorldTest {
protected:
    // Sets trace and tag in the setup callback, which runs before Awake; set after the call
    // returns, they would come too late and the Awake and OnEnable entries would be lost.
    Probe& AddProbe(GameObject& object, std::string tag) {
        return object.AddComponentWith<Probe>([&](Probe& p) {
            p.trace = &trace;
            p.tag = std::move(tag);
        });
    }
    // Uses the tag as the object's name too, so a test can look up with FindObject what it reads
    // in the trace.
    Probe& MakeProbe(std::string tag, GameObject* parent = nullptr) {
        return AddProbe(world().CreateObject(tag, parent), tag);
    }
    std::vector<std::string> trace;
    using Trace = std::vector<std::string>;
};

TEST_F(WorldTest, LifecycleOrder) {
    MakeProbe("a");
    EXPECT_EQ(trace, (Trace{"a.Awake", "a.OnEnable"})) << "Awake and OnEnable run at creation";
    Step();
    Step();
    EXPECT_EQ(trace, (Trace{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.Update"}));
}

TEST_F(WorldTest, ObjectsCreatedDuringAFrameStartOnTheNext) {
    Probe& a = MakeProbe("a");
    bool spawned = false;
    a.onUpdate = [&] {
        // The flag keeps the second frame from creating another probe, which would add its own
        // Awake and OnEnable to the trace.
        if (!spawned) MakeProbe("b");
        spawned = true;
    };
    Step();
    EXPECT_EQ(trace, (Trace{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "b.Awake", "b.OnEnable"}));
    trace.clear();
    Step();
    // The pending Start runs before the updates of the frame, so b starts ahead of the older a's
    // Update.
    EXPECT_EQ(trace, (Trace{"b.Start", "a.Update", "b.Update"}));
}

TEST_F(WorldTest, RemovalWaitsForTheEndOfTheFrameAndTakesChildren) {
    Probe& parent = MakeProbe("p");
    Probe& child = MakeProbe("c", &parent.gameObject());
    Step();
    trace.clear();
    GameObject* parentObject = &parent.gameObject();
    std::size_t objectsDuringFrame = 0;
    parent.onUpdate = [&] {
        // Called while the parent updates: the child still gets its own Update in this frame.
        world().Destroy(*parentObject);
        objectsDuringFrame = world().objects().size();
    };
    (void)child;
    Step();
    EXPECT_EQ(objectsDuringFrame, 2u) << "both stay until the end of the frame";
    // The whole subtree is disabled first and destroyed afterwards, parent before child in both
    // passes, so no OnDestroy comes before another object's OnDisable.
    EXPECT_EQ(trace, (Trace{"p.Update", "c.Update", "p.OnDisable", "c.OnDisable", "p.OnDestroy", "c.OnDestroy"}));
    EXPECT_EQ(world().FindObject("p", true), nullptr);
    EXPECT_EQ(world().FindObject("c", true), nullptr);
    EXPECT_EQ(world().BehaviourCount(), 0u);
}

TEST_F(WorldTest, ActivationReachesDescendantsAndDefersAwake) {
    auto& root = world().CreateObject("root");
    // Done before the child exists, so the probe is added to an object that is hidden from the
    // start.
    root.SetActive(false);
    auto& childObject = world().CreateObject("child", &root);
    Probe& child = AddProbe(childObject, "child");
    EXPECT_TRUE(trace.empty()) << "nothing wakes inside an inactive parent";
    StepFrames(2);
    EXPECT_TRUE(trace.empty());
    root.SetActive(true);
    EXPECT_EQ(trace, (Trace{"child.Awake", "child.OnEnable"}));
    Step();
    EXPECT_EQ(trace.back(), "child.Update");
    trace.clear();
    root.SetActive(false);
    EXPECT_EQ(trace, (Trace{"child.OnDisable"}));
    EXPECT_FALSE(child.isActiveAndEnabled());
    // The object keeps its own flag; it is the inactive root that makes the probe count as
    // inactive.
    EXPECT_TRUE(childObject.activeSelf());
}

TEST_F(WorldTest, ADisabledBehaviourStartsWhenFirstEnabled) {
    auto& object = world().CreateObject("o");
    Probe& probe = object.AddComponentWith<Probe>([&](Probe& p) {
        p.trace = &trace;
        p.tag = "o";
        // Disabled before Awake. As its object is active, Awake still runs at creation, while
        // OnEnable and Start wait for the first enabling.
        p.SetEnabled(false);
    });
    StepFrames(2);
    EXPECT_EQ(trace, (Trace{"o.Awake"}));
    probe.SetEnabled(true);
    Step();
    EXPECT_EQ(trace, (Trace{"o.Awake", "o.OnEnable", "o.Start", "o.Update"}));
}

class Manager : public Behaviour, public Singleton<Manager> {};

TEST_F(WorldTest, SingletonsAreRegisteredAtCreationAndClearedWhenDestroyed) {
    EXPECT_EQ(Manager::Instance(), nullptr);
    auto& object = world().CreateObject("manager");
    Manager& manager = object.AddComponent<Manager>();
    EXPECT_EQ(Manager::Instance(), &manager);
    world().Destroy(object);
    // No frame ran in between: destroyed outside a frame, the instance is cleared by the time
    // Destroy returns.
    EXPECT_EQ(Manager::Instance(), nullptr);
}

TEST_F(WorldTest, PathAndTypeLookupsFindHiddenObjects) {
    auto& root = world().CreateObject("Canvas");
    auto& panel = world().CreateObject("Panel", &root);
    auto& button = world().CreateObject("Button", &panel);
    AddProbe(button, "button");
    panel.SetActive(false);
    EXPECT_EQ(root.Find("Panel/Button"), &button);
    EXPECT_EQ(root.Find("Panel/Missing"), nullptr);
    // The button itself is active but sits below the inactive panel, so the default lookup skips
    // it. Passing true includes hidden objects, and Find by path does so without being asked.
    EXPECT_EQ(root.GetComponentInChildren<Probe>(), nullptr);
    EXPECT_NE(root.GetComponentInChildren<Probe>(true), nullptr);
    EXPECT_EQ(world().FindObjectOfType<Probe>(), nullptr);
    EXPECT_NE(world().FindObjectOfType<Probe>(true), nullptr);
}

TEST_F(WorldTest, TimeClampsStallsAndScalesGameTime) {
    Step(5.0);
    EXPECT_FLOAT_EQ(world().time().unscaledDeltaTime(), world().time().maximumDeltaTime());
    world().time().setTimeScale(0.5f);
    Step(0.1);
    EXPECT_FLOAT_EQ(world().time().deltaTime(), 0.05f);
    EXPECT_FLOAT_EQ(world().time().unscaledDeltaTime(), 0.1f);
    EXPECT_EQ(world().time().frameCount(), 2);
    // The clamped stall moved both clocks by the same amount at scale one, so the gap comes from
    // the second frame alone: 0.1 - 0.05 = 0.05.
    EXPECT_NEAR(world().time().unscaledTime() - world().time().time(), 0.05, 1e-6);
}

TEST_F(WorldTest, SceneChangeKeepsOnlyPersistentObjects) {
    int built = 0;
    int first = world().RegisterScene({"First", {}, [&](World& w) {
                                           MakeProbe("scenic");
                                           auto& keeper = w.CreateObject("keeper");
                                           AddProbe(keeper, "keeper");
                                           // Takes the keeper out of the scene's fate; its probe
                                           // must then stay silent during the switch.
                                           w.DontDestroyOnLoad(keeper);
                                           ++built;
                                       }});
    int second = world().RegisterScene({"Second", {}, [&](World&) { MakeProbe("second"); }});
    world().LoadScene(first);
    Step();
    trace.clear();
    world().LoadScene(second);
    EXPECT_EQ(world().activeScene(), second);
    EXPECT_EQ(world().FindObject("scenic", true), nullptr);
    EXPECT_NE(world().FindObject("keeper"), nullptr);
    // The old scene is torn down before the new one is built, and the keeper receives neither
    // OnDisable nor OnDestroy.
    EXPECT_EQ(trace, (Trace{"scenic.OnDisable", "scenic.OnDestroy", "second.Awake", "second.OnEnable"}));
    EXPECT_EQ(built, 1);
}

TEST_F(WorldTest, BackgroundLoadRunsOneStepPerFrameAndWaitsForActivation) {
    std::vector<int> steps;
    int game = world().RegisterScene({"Game",
                                      {[&] { steps.push_back(1); }, [&] { steps.push_back(2); }},
                                      [&](World&) { MakeProbe("game"); }});
    auto load = world().LoadSceneAsync(game);
    load->allowSceneActivation = false;
    Step();
    EXPECT_EQ(steps, (std::vector<int>{1}));
    // The load steps share the first 0.9 of the progress, so one of two steps gives 0.45; the rest
    // is added on activation.
    EXPECT_FLOAT_EQ(load->progress, 0.45f);
    // One step is left for these three frames, so the load finishes it and then waits at 0.9
    // without building the scene.
    StepFrames(3);
    EXPECT_FLOAT_EQ(load->progress, 0.9f);
    EXPECT_FALSE(load->isDone);
    EXPECT_EQ(world().FindObject("game"), nullptr);
    load->allowSceneActivation = true;
    Step();
    EXPECT_TRUE(load->isDone);
    EXPECT_FLOAT_EQ(load->progress, 1.0f);
    EXPECT_NE(world().FindObject("game"), nullptr);
    EXPECT_EQ(world().activeScene(), game);
}

TEST_F(WorldTest, LoadSceneDuringAFrameSwitchesAtItsEnd) {
    int a = world().RegisterScene({"A", {}, [&](World&) { MakeProbe("inA"); }});
    int b = world().RegisterScene({"B", {}, [&](World&) { MakeProbe("inB"); }});
    world().LoadScene(a);
    // Needs no Step before it, because LoadScene outside a frame has built the scene when it
    // returns.
    Probe& probe = *world().FindObject("inA")->GetComponent<Probe>();
    probe.onUpdate = [&] {
        world().LoadScene(b);
        // The switch is merely requested here. The probe and this very callback belong to scene A,
        // so they must stay alive until the update is over.
        EXPECT_EQ(world().activeScene(), a);
    };
    Step();
    EXPECT_EQ(world().activeScene(), b);
    EXPECT_NE(world().FindObject("inB"), nullptr);
}

// A probe that keeps a routine running, to see the unload stop it.
class Ticker : public Probe {
public:
    int ticks = 0;

protected:
    void Start() override {
        // Keeps the Start entry in the trace, which the override would otherwise drop.
        Probe::Start();
        StartRoutine(Tick());
    }
    // Never ends by itself and writes to a member, so it has to stop when its component goes.
    engine::Routine Tick() {
        for (;;) {
            ++ticks;
            co_await engine::NextFrame{};
        }
    }
};

TEST_F(WorldTest, AddedSceneJoinsTheRunningWorldAndLeavesWithItsObjectsOnly) {
    int base = world().RegisterScene({"Base", {}, [&](World&) { MakeProbe("base"); }});
    // Set by the builder each time the extra scene is built. After an unload it points to a
    // removed component until the scene is added again, so read it only while the scene is loaded.
    Ticker* ticker = nullptr;
    int extra = world().RegisterScene({"Extra", {}, [&](World& w) {
                                           auto& root = w.CreateObject("extraRoot");
                                           ticker = &root.AddComponentWith<Ticker>([&](Ticker& t) {
                                               t.trace = &trace;
                                               t.tag = "extra";
                                           });
                                           MakeProbe("extraChild", &root);
                                       }});
    world().LoadScene(base);
    EXPECT_TRUE(world().AddScene(extra));
    EXPECT_EQ(world().activeScene(), base) << "adding keeps the active scene";
    EXPECT_EQ(world().LoadedScenes(), (std::vector<int>{base, extra}));
    EXPECT_EQ(world().FindObject("extraRoot")->scene(), extra);
    EXPECT_FALSE(world().AddScene(extra)) << "one copy of a scene at a time";
    EXPECT_TRUE(log.Contains("already loaded"));
    StepFrames(3);
    ASSERT_NE(ticker, nullptr);
    // Start runs the routine's first tick in the first frame, and the next two frames add one
    // each.
    EXPECT_EQ(ticker->ticks, 3);
    EXPECT_NE(world().FindObject("base"), nullptr);

    trace.clear();
    auto unload = world().UnloadSceneAsync(extra);
    ASSERT_NE(unload, nullptr);
    EXPECT_FALSE(unload->isDone) << "removal runs at the end of a frame";
    EXPECT_NE(world().FindObject("extraRoot"), nullptr);
    EXPECT_EQ(world().UnloadSceneAsync(extra), unload) << "a second request shares the first";
    Step();
    EXPECT_TRUE(unload->isDone);
    EXPECT_EQ(world().FindObject("extraRoot", true), nullptr);
    EXPECT_EQ(world().FindObject("extraChild", true), nullptr);
    EXPECT_NE(world().FindObject("base"), nullptr);
    // The objects to be unloaded still take part in the last frame's updates, and the base probe
    // sees no teardown call.
    EXPECT_EQ(trace, (Trace{"base.Update", "extra.Update", "extraChild.Update", "extra.OnDisable",
                            "extraChild.OnDisable", "extra.OnDestroy", "extraChild.OnDestroy"}));
    EXPECT_EQ(world().LoadedScenes(), (std::vector<int>{base}));
    // Added again after the unload, it builds afresh.
    EXPECT_TRUE(world().AddScene(extra));
    EXPECT_NE(world().FindObject("extraRoot"), nullptr);
}

TEST_F(WorldTest, OnlyAddedScenesUnloadAndASwitchTakesThemAlong) {
    int base = world().RegisterScene({"Base", {}, [&](World&) { MakeProbe("base"); }});
    int extra = world().RegisterScene({"Extra", {}, [&](World&) { MakeProbe("extra"); }});
    int other = world().RegisterScene({"Other", {}, [&](World&) { MakeProbe("other"); }});
    world().LoadScene(base);
    EXPECT_EQ(world().UnloadSceneAsync(base), nullptr) << "the active scene is not unloaded";
    EXPECT_EQ(world().UnloadSceneAsync(extra), nullptr) << "nor one that is not loaded";
    // No scene is registered under 42; an unknown index is refused with null or false and leaves
    // the world as it was.
    EXPECT_EQ(world().UnloadSceneAsync(42), nullptr);
    EXPECT_FALSE(world().AddScene(42));
    EXPECT_NE(world().FindObject("base"), nullptr);

    world().AddScene(extra);
    // Still pending when the switch comes, as no frame runs in between; the handle has to be
    // completed by the switch itself.
    auto unload = world().UnloadSceneAsync(extra);
    world().LoadScene(other);
    EXPECT_TRUE(unload->isDone) << "the switch removed the added scene already";
    EXPECT_EQ(world().FindObject("extra", true), nullptr);
    EXPECT_EQ(world().FindObject("base", true), nullptr);
    EXPECT_EQ(world().LoadedScenes(), (std::vector<int>{other}));
    // The scene keeps its index, so a request still queued from before the switch would match this
    // new copy at the end of the coming frame.
    world().AddScene(extra);
    Step();
    EXPECT_NE(world().FindObject("extra"), nullptr) << "an old request does not remove the new copy";
}

}  // namespace
