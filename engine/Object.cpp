/*
 * Carries activation through a tree of game objects down to their behaviours. SetActive, SetParent
 * and Attach work out whether an object is active together with all its ancestors, and on a change
 * call the behaviours' Awake, OnEnable and OnDisable through CallAwake, CallEnable and
 * CallDisable. Flags in each behaviour keep these calls paired and Awake single, whichever path
 * reaches them first. Routines belong to a behaviour and are dropped when it is disabled.
 */
#include "engine/Object.hpp"

#include <algorithm>

#include "engine/World.hpp"

namespace engine {

// Needs an attached component; before Attach there is no game object to ask.
World& Component::world() const { return mGameObject->world(); }

// ---- Behaviour --------------------------------------------------------------

bool Behaviour::isActiveAndEnabled() const {
    return mEnabled && !mDestroyed && attached() && gameObject().activeInHierarchy();
}

void Behaviour::SetEnabled(bool enabled) {
    if (mEnabled == enabled) return;
    mEnabled = enabled;
    // Before it is attached (a scene setting) the flag is all there is.
    if (!attached() || mDestroyed || !gameObject().activeInHierarchy()) return;
    if (enabled) {
        CallAwake();
        CallEnable();
    } else {
        CallDisable();
    }
}

void Behaviour::CallAwake() {
    if (mAwoken) return;
    // Set before the call, so an Awake that enables its own behaviour or activates its object does
    // not run a second time.
    mAwoken = true;
    Awake();
}

void Behaviour::CallEnable() {
    if (mEnabledCalled) return;
    mEnabledCalled = true;
    OnEnable();
}

// Does nothing unless OnEnable ran since the last OnDisable. Routines are stopped first, so
// OnDisable runs with none of the earlier ones left.
void Behaviour::CallDisable() {
    if (!mEnabledCalled) return;
    mEnabledCalled = false;
    StopAllRoutines();
    OnDisable();
}

RoutineId Behaviour::StartRoutine(Routine routine) {
    // Finished routines are swept out only when another is started, so the list may hold some in
    // between; RunningRoutineCount filters them for that reason.
    std::erase_if(mRoutines, [](const OwnedRoutine& r) { return r.routine.Done(); });
    // Ids start at 1, so 0 can mean that nothing is running.
    if (routine.Done()) return 0;
    if (!isActiveAndEnabled()) {
        Log::Warning("routine started on an inactive behaviour of \"" + gameObject().name() + "\"; stopped");
        routine.Stop();
        return 0;
    }
    // Made while another world was current (or none): it runs on its owner's clock and frames.
    routine.MoveTo(world().scheduler());
    RoutineId id = mNextRoutineId++;
    mRoutines.push_back({id, std::move(routine)});
    return id;
}

void Behaviour::StopRoutine(RoutineId id) {
    for (auto& r : mRoutines) {
        if (r.id == id) r.routine.Stop();
    }
}

void Behaviour::StopAllRoutines() {
    // Routines stopping may stop others; let go of the list before any of it runs.
    auto routines = std::move(mRoutines);
    mRoutines.clear();
    routines.clear();
}

std::size_t Behaviour::RunningRoutineCount() const {
    return static_cast<std::size_t>(
        std::count_if(mRoutines.begin(), mRoutines.end(), [](const OwnedRoutine& r) { return !r.routine.Done(); }));
}

// ---- GameObject -------------------------------------------------------------

GameObject::GameObject(World& world, std::string name, int scene)
    : mWorld(&world), mName(std::move(name)), mScene(scene) {}

GameObject::~GameObject() {
    // Components go in reverse order of addition, as members would.
    while (!mComponents.empty()) mComponents.pop_back();
}

bool GameObject::persistent() const { return mScene == World::kPersistentScene; }

// One inactive ancestor is enough to make the whole branch below it inactive.
bool GameObject::activeInHierarchy() const {
    for (const GameObject* o = this; o; o = o->mParent) {
        if (!o->mActiveSelf) return false;
    }
    return true;
}

void GameObject::SetActive(bool active) {
    if (mActiveSelf == active) return;
    bool wasActive = activeInHierarchy();
    mActiveSelf = active;
    bool isActive = activeInHierarchy();
    // Under an inactive parent only the flag changes: the object was inactive before and still is,
    // so no handler runs until the parent is activated.
    if (wasActive != isActive && !mTornDown) PropagateActivation(isActive);
}

void GameObject::PropagateActivation(bool becameActive) {
    // Handlers may add components or children; walk copies.
    std::vector<Behaviour*> behaviours;
    for (auto& c : mComponents) {
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) behaviours.push_back(b);
    }
    for (Behaviour* b : behaviours) {
        if (b->mDestroyed) continue;
        if (becameActive) {
            // Awake runs even on a disabled behaviour once its object is active; only OnEnable
            // depends on the enabled flag.
            b->CallAwake();
            if (b->mEnabled) b->CallEnable();
        } else {
            b->CallDisable();
        }
    }
    auto children = mChildren;
    for (GameObject* child : children) {
        // A child switched off by its own flag stays inactive whatever its parent does, so nothing
        // changes in its subtree.
        if (child->mActiveSelf) child->PropagateActivation(becameActive);
    }
}

void GameObject::SetAsLastSibling() {
    // A root has no sibling list here, so there is no order to change.
    if (!mParent) return;
    std::erase(mParent->mChildren, this);
    mParent->mChildren.push_back(this);
}

void GameObject::SetParent(GameObject* parent) {
    if (parent == mParent || parent == this) return;
    // Walks up from the new parent; meeting this object would mean a cycle, and the walks up to
    // the root would never end.
    for (GameObject* p = parent; p; p = p->mParent) {
        if (p == this) {
            Log::Error("cannot parent \"" + mName + "\" under its own descendant \"" + parent->mName + "\"");
            return;
        }
    }
    // Must be read before relinking, because the answer depends on the old parent.
    bool wasActive = activeInHierarchy();
    if (mParent) std::erase(mParent->mChildren, this);
    mParent = parent;
    if (parent) {
        parent->mChildren.push_back(this);
        // Children live in their parent's scene.
        std::vector<GameObject*> stack{this};
        // An explicit stack visits this object and all its descendants, since each stores its own
        // scene number. With a null parent the scene stays as it was.
        while (!stack.empty()) {
            GameObject* o = stack.back();
            stack.pop_back();
            o->mScene = parent->mScene;
            stack.insert(stack.end(), o->mChildren.begin(), o->mChildren.end());
        }
    }
    bool isActive = activeInHierarchy();
    if (wasActive != isActive) PropagateActivation(isActive);
}

GameObject* GameObject::FindChild(const std::string& name) const {
    for (GameObject* child : mChildren) {
        // Objects waiting to be destroyed are skipped, so a replacement with the same name can be
        // found right away.
        if (child->mName == name && !child->mDestroyRequested) return child;
    }
    return nullptr;
}

// Goes down one name at a time. For "Panel/Title" the first pass takes "Panel" and moves start to
// 6, the second takes "Title" and stops. Empty parts are skipped, so "Panel//Title" and
// "Panel/Title/" give the same result. A path without any name yields null, not this object.
GameObject* GameObject::Find(const std::string& path) const {
    const GameObject* current = this;
    std::size_t start = 0;
    while (current && start <= path.size()) {
        std::size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (!part.empty()) current = current->FindChild(part);
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return const_cast<GameObject*>(current == this ? nullptr : current);
}

// Sets the owner and registers with the world before any handler runs, so Awake can already use
// both. On an inactive object the behaviour stays asleep until PropagateActivation reaches it.
void GameObject::Attach(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->mGameObject = this;
    mComponents.push_back(std::move(component));
    if (auto* b = dynamic_cast<Behaviour*>(raw)) {
        mWorld->RegisterBehaviour(b);
        if (activeInHierarchy() && !mTornDown) {
            b->CallAwake();
            if (b->mEnabled) b->CallEnable();
        }
    }
}

}  // namespace engine
