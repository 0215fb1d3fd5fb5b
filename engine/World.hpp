#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Clock.hpp"
#include "engine/MainThread.hpp"
#include "engine/Object.hpp"
#include "engine/Routine.hpp"
#include "engine/Time.hpp"

namespace engine {

// How a scene is made: optional preparation steps that a background load runs
// one per frame, then the builder that creates the scene's objects.
struct SceneDefinition {
    std::string name;
    std::vector<std::function<void()>> preparation;
    std::function<void(World&)> build;
};

// Progress of a background scene load; the scene switches in once every
// preparation step ran and activation is allowed.
struct SceneLoad {
    int scene = -1;
    float progress = 0.0f;
    bool allowSceneActivation = true;
    bool isDone = false;
    std::size_t stepsDone = 0;
};

// Owns every object of a run and drives the frame:
//   time -> Start of new behaviours -> Update -> routines -> LateUpdate
//   -> render hook -> end-of-frame routines -> removals -> scene switch.
class World {
public:
    static constexpr int kNoScene = -1;
    static constexpr int kPersistentScene = -2;

    World(IClockSource& clock, IWallClock& wallClock);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world being run; set by the constructor and by Step.
    static World& Current();
    static World* CurrentOrNull();
    void MakeCurrent();

    Time& time() { return mTime; }
    Scheduler& scheduler() { return mScheduler; }
    // Answers of workers and simulated services, run at the start of each frame.
    MainThreadQueue& mainThread() { return *mMainThread; }
    // For workers that may outlive the world: a dead world drops their answers.
    std::weak_ptr<MainThreadQueue> mainThreadHandle() { return mMainThread; }
    IWallClock& wallClock() { return *mWallClock; }
    std::int64_t LocalNow() { return mWallClock->LocalEpochSeconds(); }

    // Created active, in the active scene (or under parent). Its behaviours start next frame.
    GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
    // Removal happens at the end of the frame; children go with their parent.
    void Destroy(GameObject& object);
    // Moves a root object out of its scene so it survives scene changes.
    void DontDestroyOnLoad(GameObject& object);

    void Step();
    // Whether a Step is running now (false between frames, where input and answers land).
    bool inFrame() const { return mInFrame; }
    // Called between LateUpdate and the end-of-frame routines.
    std::function<void()> onRender;

    // When the next frame is wanted. Nothing at rest may cost CPU, so a loop that
    // can sleep runs a frame only when something wants one. Routines and pending
    // work (behaviours to start, removals, scene loads) count by themselves; a
    // behaviour that changes the screen on its own (a tween, a countdown) asks
    // from its Update, in every frame that it still needs another. Asking lasts
    // until the next frame starts.
    void WantNextFrame() { mWantAtOnce = true; }
    void WantFrameAtRealTime(double unscaledTime);
    // Never while game time is frozen (a time scale of 0).
    void WantFrameAtGameTime(double gameTime);
    void WantFrameAtLocalTime(std::int64_t localEpochSeconds);
    // The clock source's reading at which the next frame is wanted: the last
    // frame's own reading when at once, +infinity when only input can change
    // anything. The time that passes until then counts in full in the next frame's
    // delta (a sleep); only lateness beyond it is clamped like a stall.
    double NextFrameDue();
    // Seconds from the clock source's now until then; 0 when due.
    double SecondsUntilNextFrame();

    // Scenes, registered in build-index order.
    int RegisterScene(SceneDefinition definition);
    int SceneIndex(const std::string& name) const;
    const std::string& SceneName(int scene) const;
    int activeScene() const { return mActiveScene; }
    // Switches at the end of the current frame (or at once when no frame is running).
    void LoadScene(int scene);
    std::shared_ptr<SceneLoad> LoadSceneAsync(int scene);
    // Builds a scene at once on top of the loaded ones; its objects join the running
    // world and go when it is unloaded or when a scene switch replaces everything.
    // A scene that is already loaded is not built twice (false, with a log line).
    bool AddScene(int scene);
    // Unloads an added scene at the end of the frame (the next one when no frame is
    // running): its objects are removed as Destroy would, behaviours disabled and
    // destroyed, their routines stopped. Null when the scene is not an added one.
    std::shared_ptr<SceneLoad> UnloadSceneAsync(int scene);
    // The active scene first, then the added ones in the order they were added.
    std::vector<int> LoadedScenes() const;
    bool IsSceneLoaded(int scene) const;

    // Live objects of every scene, in creation order.
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return mObjects; }
    GameObject* FindObject(const std::string& name, bool includeInactive = false) const;

    template <typename T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (auto& object : mObjects) {
            if (object->destroyed() || (!includeInactive && !object->activeInHierarchy())) continue;
            if (auto* t = object->GetComponent<T>()) return t;
        }
        return nullptr;
    }

    std::size_t BehaviourCount() const { return mBehaviours.size(); }
    // Every live behaviour in creation order, which is the order they start and update in.
    const std::vector<Behaviour*>& behaviours() const { return mBehaviours; }

private:
    friend class GameObject;
    friend class Behaviour;
    void RegisterBehaviour(Behaviour* behaviour);
    void RunStarts();
    void FlushDestroyed();
    void DestroyNow(GameObject* object);
    void AdvanceSceneLoad();
    void SwitchScene(int scene);
    void UnloadNow(int scene);

    // Seconds after the last frame's times until the next frame is wanted.
    double NextFrameDelay();

    IClockSource* mClock;
    IWallClock* mWallClock;
    Time mTime;
    Scheduler mScheduler;
    std::shared_ptr<MainThreadQueue> mMainThread = std::make_shared<MainThreadQueue>();
    double mLastClock = 0.0;
    double mIdleUntil = 0.0;  // NextFrameDue as it stood when the last frame ended
    bool mWantAtOnce = false;
    double mWantRealTime;
    double mWantGameTime;
    std::int64_t mWantLocalTime;
    bool mInFrame = false;
    bool mDeferRemovals = false;

    std::vector<std::unique_ptr<GameObject>> mObjects;
    std::vector<Behaviour*> mBehaviours;  // in creation order
    std::vector<Behaviour*> mPendingStart;
    std::vector<GameObject*> mPendingDestroy;

    std::vector<SceneDefinition> mScenes;
    int mActiveScene = kNoScene;
    int mPendingScene = kNoScene;
    std::shared_ptr<SceneLoad> mSceneLoad;
    std::vector<int> mAddedScenes;
    // Roots created while a scene builds belong to it, added scenes included.
    int mBuildingScene = kNoScene;
    std::vector<std::shared_ptr<SceneLoad>> mSceneUnloads;
};

}  // namespace engine
