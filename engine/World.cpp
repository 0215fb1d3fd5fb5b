/*
 * Runs a world's frames: it measures time, starts and updates behaviours, runs routines, removes
 * destroyed objects and switches scenes. Step is the entry for a frame; during it, Destroy and
 * LoadScene only leave requests that its end works off, so object pointers held meanwhile stay
 * valid. Between frames, NextFrameDue turns pending work and the WantFrame requests into the clock
 * reading at which Step is wanted again. One file-level pointer names the current world, and
 * Time::Current reads its clock.
 */
#include "engine/World.hpp"

#include <algorithm>
#include <limits>

#include "engine/Log.hpp"

namespace engine {
namespace {
World* gCurrentWorld = nullptr;
}

// ---- Time -------------------------------------------------------------------

Time& Time::Current() {
    static Time fallback;
    return gCurrentWorld ? gCurrentWorld->time() : fallback;
}

void Time::BeginFrame(double realDelta, double idleSeconds) {
    // A clock that steps back counts as no time; std::clamp below also needs an upper bound that
    // is not under 0.
    realDelta = std::max(realDelta, 0.0);
    const double idle = std::clamp(idleSeconds, 0.0, realDelta);
    // With a maximum of 1/3 s, a frame 5 s after the last one, 4.5 s of it idle, gives 4.5 + 0.333
    // = 4.833 s: the sleep counts, the late half second is cut.
    double clamped = idle + std::min(realDelta - idle, static_cast<double>(mMaximumDeltaTime));
    mUnscaledDeltaTime = static_cast<float>(clamped);
    mDeltaTime = mUnscaledDeltaTime * mTimeScale;
    mUnscaledTime += clamped;
    mTime += static_cast<double>(mDeltaTime);
    ++mFrameCount;
}

// ---- World ------------------------------------------------------------------

namespace {
constexpr double kNever = std::numeric_limits<double>::infinity();
constexpr std::int64_t kNeverLocal = std::numeric_limits<std::int64_t>::max();
}  // namespace

World::World(IClockSource& clock, IWallClock& wallClock)
    : mClock(&clock), mWallClock(&wallClock), mWantRealTime(kNever), mWantGameTime(kNever), mWantLocalTime(kNeverLocal) {
    mScheduler.SetTime(&mTime);
    // Primed here so that the first frame's delta runs from construction, not from the clock's
    // zero.
    mLastClock = mClock->NowSeconds();
    mIdleUntil = mLastClock;
    MakeCurrent();
}

World::~World() {
    MakeCurrent();
    // While this is set Destroy only queues; otherwise each call could flush and erase from
    // mObjects under the loop.
    mDeferRemovals = true;
    for (auto& object : mObjects) {
        if (!object->mParent) Destroy(*object);
    }
    FlushDestroyed();
    mDeferRemovals = false;
    if (gCurrentWorld == this) {
        gCurrentWorld = nullptr;
        Scheduler::SetCurrent(nullptr);
    }
}

World& World::Current() {
    if (!gCurrentWorld) {
        Log::Error("no world is running");
        std::abort();
    }
    return *gCurrentWorld;
}

World* World::CurrentOrNull() { return gCurrentWorld; }

void World::MakeCurrent() {
    gCurrentWorld = this;
    Scheduler::SetCurrent(&mScheduler);
}

GameObject& World::CreateObject(std::string name, GameObject* parent) {
    // A child takes its parent's scene, so children of a persistent object persist too. A root
    // goes to the scene AddScene is building, otherwise to the active one.
    int scene = parent ? parent->mScene : (mBuildingScene != kNoScene ? mBuildingScene : mActiveScene);
    mObjects.push_back(std::unique_ptr<GameObject>(new GameObject(*this, std::move(name), scene)));
    GameObject& object = *mObjects.back();
    if (parent) {
        object.mParent = parent;
        parent->mChildren.push_back(&object);
    }
    return object;
}

// Marks and queues the object once; repeated calls do nothing. Outside a frame and with no
// deferral the removal happens before this returns, so the caller's reference then dangles.
void World::Destroy(GameObject& object) {
    if (object.mDestroyRequested) return;
    object.mDestroyRequested = true;
    mPendingDestroy.push_back(&object);
    if (!mInFrame && !mDeferRemovals) FlushDestroyed();
}

void World::DontDestroyOnLoad(GameObject& object) {
    GameObject* root = &object;
    if (root->mParent) {
        Log::Warning("DontDestroyOnLoad works on root objects; keeping the root of \"" + object.name() + "\"");
        while (root->mParent) root = root->mParent;
    }
    std::vector<GameObject*> stack{root};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        o->mScene = kPersistentScene;
        stack.insert(stack.end(), o->mChildren.begin(), o->mChildren.end());
    }
}

void World::RegisterBehaviour(Behaviour* behaviour) {
    mBehaviours.push_back(behaviour);
    mPendingStart.push_back(behaviour);
}

void World::Step() {
    MakeCurrent();
    mInFrame = true;
    double now = mClock->NowSeconds();
    // Idle until the due time promised when the last frame ended, or a later one
    // when something between frames put it off (game time frozen meanwhile).
    const double idleUntil = std::max(mIdleUntil, NextFrameDue());
    // Last frame at 10, due at 12, input wakes the loop at 11: min(11, 12) - 10 = 1 s idle, so the
    // whole second counts. With nothing due, idleUntil is infinite and the whole gap is idle.
    // NextFrameDue must be read before mLastClock and the requests are reset below.
    mTime.BeginFrame(now - mLastClock, std::min(now, idleUntil) - mLastClock);
    mLastClock = now;
    // Requests are cleared before any behaviour runs, so what an Update asks for is kept for the
    // next frame.
    mWantAtOnce = false;
    mWantRealTime = mWantGameTime = kNever;
    mWantLocalTime = kNeverLocal;

    RunStarts();
    // Objects are only removed at the end of the frame, so these pointers stay valid;
    // behaviours added meanwhile have not started and are skipped.
    const std::size_t count = mBehaviours.size();
    // Walked by index because an Update that adds behaviours can reallocate mBehaviours. The state
    // is tested for each one, as an earlier Update may have disabled or destroyed it.
    for (std::size_t i = 0; i < count; ++i) {
        Behaviour* b = mBehaviours[i];
        if (b->mStarted && b->isActiveAndEnabled() && !b->gameObject().mDestroyRequested) b->Update();
    }
    mScheduler.RunFramePass();
    for (std::size_t i = 0; i < count; ++i) {
        Behaviour* b = mBehaviours[i];
        if (b->mStarted && b->isActiveAndEnabled() && !b->gameObject().mDestroyRequested) b->LateUpdate();
    }
    if (onRender) onRender();
    mScheduler.RunEndOfFramePass();
    FlushDestroyed();
    AdvanceSceneLoad();
    mInFrame = false;
    mIdleUntil = NextFrameDue();
}

void World::WantFrameAtRealTime(double unscaledTime) { mWantRealTime = std::min(mWantRealTime, unscaledTime); }
void World::WantFrameAtGameTime(double gameTime) { mWantGameTime = std::min(mWantGameTime, gameTime); }
void World::WantFrameAtLocalTime(std::int64_t localEpochSeconds) {
    mWantLocalTime = std::min(mWantLocalTime, localEpochSeconds);
}

double World::NextFrameDelay() {
    // A new world wants its first frame.
    if (mWantAtOnce || mTime.frameCount() == 0 || mPendingScene != kNoScene || mSceneLoad || !mSceneUnloads.empty() || !mPendingDestroy.empty()) {
        return 0.0;
    }
    for (Behaviour* b : mPendingStart) {
        if (!b->mDestroyed && b->isActiveAndEnabled() && !b->gameObject().mDestroyRequested) return 0.0;
    }
    const float scale = mTime.timeScale();
    double delay = mScheduler.NextDue(scale);
    delay = std::min(delay, mWantRealTime - mTime.unscaledTime());
    // Game seconds become real ones: wanted at 10, now 4, scale 2 gives 3 s. At scale 0 the
    // request is passed over, which also avoids a division by zero.
    if (scale > 0.0f && mWantGameTime != kNever) {
        delay = std::min(delay, (mWantGameTime - mTime.time()) / static_cast<double>(scale));
    }
    // This sentinel is a finite integer, so without the test a world at rest would report a huge
    // delay instead of infinity.
    if (mWantLocalTime != kNeverLocal) {
        delay = std::min(delay, static_cast<double>(mWantLocalTime - mWallClock->LocalEpochSeconds()));
    }
    return std::max(delay, 0.0);
}

double World::NextFrameDue() { return mLastClock + NextFrameDelay(); }

double World::SecondsUntilNextFrame() { return std::max(0.0, NextFrameDue() - mClock->NowSeconds()); }

void World::RunStarts() {
    // A Start may create behaviours, which are pushed onto mPendingStart; looping over a moved-out
    // list keeps the iterators valid.
    auto pending = std::move(mPendingStart);
    mPendingStart.clear();
    std::vector<Behaviour*> waiting;
    for (Behaviour* b : pending) {
        if (b->mDestroyed) continue;
        if (!b->isActiveAndEnabled() || b->gameObject().mDestroyRequested) {
            // Disabled behaviours start on the first frame they are enabled.
            waiting.push_back(b);
            continue;
        }
        b->mStarted = true;
        b->Start();
    }
    // Behaviours created by a Start start next frame, after the ones still waiting.
    waiting.insert(waiting.end(), mPendingStart.begin(), mPendingStart.end());
    mPendingStart = std::move(waiting);
}

// Works in passes, since teardown callbacks may queue more objects, and frees memory only once the
// queue is empty.
void World::FlushDestroyed() {
    bool any = false;
    while (!mPendingDestroy.empty()) {
        auto batch = std::move(mPendingDestroy);
        mPendingDestroy.clear();
        for (GameObject* object : batch) {
            // DestroyNow on an ancestor takes its whole subtree, so an object below a marked one
            // is skipped. With parent and child both queued, only the parent is torn down
            // directly, in either order.
            bool ancestorGoes = false;
            for (GameObject* p = object->mParent; p; p = p->mParent) {
                if (p->mDestroyRequested) ancestorGoes = true;
            }
            if (!ancestorGoes && !object->mTornDown) {
                DestroyNow(object);
                any = true;
            }
        }
    }
    if (!any) return;
    // Behaviour pointers are dropped first: the predicates read mDestroyed, and erasing from
    // mObjects frees the objects.
    std::erase_if(mBehaviours, [](Behaviour* b) { return b->mDestroyed; });
    std::erase_if(mPendingStart, [](Behaviour* b) { return b->mDestroyed; });
    std::erase_if(mObjects, [](const std::unique_ptr<GameObject>& o) { return o->mTornDown; });
}

// Tears down a subtree in two passes, so every behaviour found in it is disabled before the first
// OnDestroy runs. Memory stays until FlushDestroyed erases the objects marked mTornDown.
void World::DestroyNow(GameObject* root) {
    std::vector<GameObject*> subtree{root};
    // The list grows while it is walked: A with children B and C, and D under B, gives A, B, C, D.
    for (std::size_t i = 0; i < subtree.size(); ++i) {
        auto& children = subtree[i]->mChildren;
        subtree.insert(subtree.end(), children.begin(), children.end());
    }
    auto behavioursOf = [](GameObject* o) {
        std::vector<Behaviour*> list;
        for (auto& c : o->mComponents) {
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) list.push_back(b);
        }
        return list;
    };
    for (GameObject* o : subtree) {
        o->mDestroyRequested = true;
        for (Behaviour* b : behavioursOf(o)) b->CallDisable();
    }
    for (GameObject* o : subtree) {
        for (Behaviour* b : behavioursOf(o)) {
            if (b->mDestroyed) continue;
            b->mDestroyed = true;
            b->StopAllRoutines();
            if (b->mAwoken) b->OnDestroy();
        }
        o->mTornDown = true;
    }
    // Only the root is unhooked, from a parent that stays. Links inside the subtree remain, and
    // FlushDestroyed follows them to skip descendants that are queued as well.
    if (root->mParent) {
        std::erase(root->mParent->mChildren, root);
        root->mParent = nullptr;
    }
}

int World::RegisterScene(SceneDefinition definition) {
    mScenes.push_back(std::move(definition));
    return static_cast<int>(mScenes.size()) - 1;
}

int World::SceneIndex(const std::string& name) const {
    for (std::size_t i = 0; i < mScenes.size(); ++i) {
        if (mScenes[i].name == name) return static_cast<int>(i);
    }
    return kNoScene;
}

const std::string& World::SceneName(int scene) const {
    static const std::string none;
    return scene >= 0 && scene < static_cast<int>(mScenes.size()) ? mScenes[static_cast<std::size_t>(scene)].name
                                                                   : none;
}

void World::LoadScene(int scene) {
    if (scene < 0 || scene >= static_cast<int>(mScenes.size())) {
        Log::Error("no scene with index " + std::to_string(scene));
        return;
    }
    if (mInFrame) {
        // There is one slot, so of several calls in a frame the last wins.
        mPendingScene = scene;
    } else {
        SwitchScene(scene);
    }
}

std::shared_ptr<SceneLoad> World::LoadSceneAsync(int scene) {
    auto load = std::make_shared<SceneLoad>();
    load->scene = scene;
    if (scene < 0 || scene >= static_cast<int>(mScenes.size())) {
        Log::Error("no scene with index " + std::to_string(scene));
        // A bad index still yields a handle, already done, so a caller polling isDone does not
        // wait forever.
        load->isDone = true;
        return load;
    }
    mSceneLoad = load;
    return load;
}

void World::AdvanceSceneLoad() {
    if (mPendingScene != kNoScene) {
        // Emptied before the switch, so a LoadScene called by the builder is kept for the next
        // frame instead of being wiped.
        int scene = std::exchange(mPendingScene, kNoScene);
        SwitchScene(scene);
    }
    if (!mSceneUnloads.empty()) {
        auto unloads = std::move(mSceneUnloads);
        mSceneUnloads.clear();
        for (auto& unload : unloads) {
            UnloadNow(unload->scene);
            unload->progress = 1.0f;
            unload->isDone = true;
        }
    }
    if (!mSceneLoad) return;
    SceneLoad& load = *mSceneLoad;
    const auto& steps = mScenes[static_cast<std::size_t>(load.scene)].preparation;
    if (load.stepsDone < steps.size()) {
        steps[load.stepsDone++]();
    }
    // Preparation fills the first 0.9: 2 of 4 steps done gives 0.45. The value reaches 1 only
    // after the new scene is built.
    load.progress = steps.empty() ? 0.9f : 0.9f * static_cast<float>(load.stepsDone) / static_cast<float>(steps.size());
    if (load.stepsDone >= steps.size() && load.allowSceneActivation) {
        // Moved out first, so a builder that calls LoadSceneAsync fills an empty slot and its load
        // is not lost. The local pointer also keeps alive the object that load refers to.
        auto finished = std::move(mSceneLoad);
        SwitchScene(finished->scene);
        finished->progress = 1.0f;
        finished->isDone = true;
    }
}

void World::SwitchScene(int scene) {
    // Outside a frame, Destroy would otherwise erase from mObjects while the loop below walks it.
    // Objects the builder destroys stay queued for a later flush.
    mDeferRemovals = true;
    for (auto& object : mObjects) {
        if (!object->mParent && !object->persistent()) Destroy(*object);
    }
    FlushDestroyed();
    // Everything loaded went, added scenes too; an unload still waiting has nothing left to do.
    mAddedScenes.clear();
    for (auto& unload : std::exchange(mSceneUnloads, {})) {
        unload->progress = 1.0f;
        unload->isDone = true;
    }
    // Set before the build, since CreateObject files new roots under the active scene.
    mActiveScene = scene;
    const auto& build = mScenes[static_cast<std::size_t>(scene)].build;
    if (build) build(*this);
    mDeferRemovals = false;
    Log::Debug("scene \"" + SceneName(scene) + "\" is active");
}

bool World::AddScene(int scene) {
    if (scene < 0 || scene >= static_cast<int>(mScenes.size())) {
        Log::Error("no scene with index " + std::to_string(scene) + " to add");
        return false;
    }
    if (IsSceneLoaded(scene)) {
        // A second copy would bring a second set of singletons and panels.
        Log::Warning("scene \"" + SceneName(scene) + "\" is already loaded; not added again");
        return false;
    }
    // Listed before it is built, so a builder that tries to add its own scene is turned away by
    // the check above.
    mAddedScenes.push_back(scene);
    // Saved and restored for nesting: if scene 2's builder adds scene 3, roots created after that
    // inner call belong to 2 again.
    const int outer = std::exchange(mBuildingScene, scene);
    const bool outerDefer = std::exchange(mDeferRemovals, true);
    const auto& build = mScenes[static_cast<std::size_t>(scene)].build;
    if (build) build(*this);
    mDeferRemovals = outerDefer;
    mBuildingScene = outer;
    // Objects destroyed during the build go now, unless a running frame or an outer scene
    // operation is to flush them later.
    if (!mInFrame && !mDeferRemovals) FlushDestroyed();
    Log::Debug("scene \"" + SceneName(scene) + "\" added");
    return true;
}

std::shared_ptr<SceneLoad> World::UnloadSceneAsync(int scene) {
    if (std::find(mAddedScenes.begin(), mAddedScenes.end(), scene) == mAddedScenes.end()) {
        Log::Error("scene \"" + SceneName(scene) + "\" (" + std::to_string(scene) +
                   ") is not an added scene; nothing unloaded");
        return nullptr;
    }
    for (auto& pending : mSceneUnloads) {
        if (pending->scene == scene) return pending;
    }
    auto unload = std::make_shared<SceneLoad>();
    unload->scene = scene;
    mSceneUnloads.push_back(unload);
    return unload;
}

void World::UnloadNow(int scene) {
    auto added = std::find(mAddedScenes.begin(), mAddedScenes.end(), scene);
    if (added == mAddedScenes.end()) return;
    mAddedScenes.erase(added);
    const bool outerDefer = std::exchange(mDeferRemovals, true);
    for (auto& object : mObjects) {
        if (!object->mParent && object->mScene == scene) Destroy(*object);
    }
    FlushDestroyed();
    mDeferRemovals = outerDefer;
    Log::Debug("scene \"" + SceneName(scene) + "\" unloaded");
}

std::vector<int> World::LoadedScenes() const {
    std::vector<int> scenes;
    if (mActiveScene != kNoScene) scenes.push_back(mActiveScene);
    scenes.insert(scenes.end(), mAddedScenes.begin(), mAddedScenes.end());
    return scenes;
}

bool World::IsSceneLoaded(int scene) const {
    // Until a scene is active mActiveScene equals kNoScene, which would otherwise count as loaded.
    return scene != kNoScene &&
           (scene == mActiveScene || std::find(mAddedScenes.begin(), mAddedScenes.end(), scene) != mAddedScenes.end());
}

}  // namespace engine

namespace engine {

GameObject* World::FindObject(const std::string& name, bool includeInactive) const {
    for (auto& object : mObjects) {
        // Objects marked for destruction stay in mObjects until the flush but are no longer found.
        // Among equal names the earliest created wins; by default an inactive one is passed over
        // for a later active one.
        if (object->mDestroyRequested || object->name() != name) continue;
        if (includeInactive || object->activeInHierarchy()) return object.get();
    }
    return nullptr;
}

}  // namespace engine
