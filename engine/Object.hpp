#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/Routine.hpp"
#include "engine/Singleton.hpp"

namespace engine {

class GameObject;
class World;

// Anything attached to a game object.
class Component {
public:
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const { return *mGameObject; }
    bool attached() const { return mGameObject != nullptr; }
    World& world() const;

    // A fresh, unattached copy of this component's settings, for Instantiate.
    // Components that cannot be copied return nothing and are left out of the copy.
    virtual std::unique_ptr<Component> Clone() const { return nullptr; }

protected:
    Component() = default;

private:
    friend class GameObject;
    friend class World;
    GameObject* mGameObject = nullptr;
};

using RoutineId = std::uint64_t;

// A component with a life: Awake when created (or first activated), OnEnable
// and OnDisable as it turns on and off, Start before its first Update (on the
// frame after it was created), Update and LateUpdate every frame, OnDestroy
// when removed. Routines it starts die when it is disabled or destroyed.
class Behaviour : public Component {
public:
    bool enabled() const { return mEnabled; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    // Takes ownership of an already started routine. Returns 0 when the routine
    // finished in its first step or the behaviour is not active.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();
    std::size_t RunningRoutineCount() const;

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class GameObject;
    friend class World;
    void CallAwake();
    void CallEnable();
    void CallDisable();

    struct OwnedRoutine {
        RoutineId id;
        Routine routine;
    };
    std::vector<OwnedRoutine> mRoutines;
    RoutineId mNextRoutineId = 1;
    bool mEnabled = true;
    bool mAwoken = false;
    bool mStarted = false;
    bool mEnabledCalled = false;  // OnEnable ran more recently than OnDisable
    bool mDestroyed = false;
};

class GameObject {
public:
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    const std::string& name() const { return mName; }
    void SetName(std::string name) { mName = std::move(name); }
    World& world() const { return *mWorld; }
    int scene() const { return mScene; }
    bool persistent() const;

    bool activeSelf() const { return mActiveSelf; }
    bool activeInHierarchy() const;
    void SetActive(bool active);

    GameObject* parent() const { return mParent; }
    const std::vector<GameObject*>& children() const { return mChildren; }
    void SetParent(GameObject* parent);
    // Draws above its siblings (children are drawn in order).
    void SetAsLastSibling();
    GameObject* FindChild(const std::string& name) const;
    // A '/'-separated path of child names below this object; hidden objects are found too.
    GameObject* Find(const std::string& path) const;

    bool destroyed() const { return mDestroyRequested; }

    template <typename T, typename... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& component = *owned;
        if constexpr (std::is_base_of_v<Singleton<T>, T>) Singleton<T>::Register(&component);
        Attach(std::move(owned));
        return component;
    }

    // Scene settings are applied before the component wakes: configure runs
    // between construction and Awake, as an editor would have filled the fields.
    template <typename T, typename Configure, typename... Args>
    T& AddComponentWith(Configure&& configure, Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& component = *owned;
        configure(component);
        if constexpr (std::is_base_of_v<Singleton<T>, T>) Singleton<T>::Register(&component);
        Attach(std::move(owned));
        return component;
    }

    template <typename T>
    T* GetComponent() const {
        for (auto& c : mComponents) {
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        }
        return nullptr;
    }

    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto* child : mChildren) {
            if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return mComponents; }
    // Attaches an already built component (a clone); it wakes as AddComponent's would.
    Component& AttachComponent(std::unique_ptr<Component> component) {
        Component& c = *component;
        Attach(std::move(component));
        return c;
    }

private:
    friend class World;
    GameObject(World& world, std::string name, int scene);
    void Attach(std::unique_ptr<Component> component);
    void PropagateActivation(bool becameActive);

    World* mWorld;
    std::string mName;
    int mScene;
    bool mActiveSelf = true;
    bool mDestroyRequested = false;
    bool mTornDown = false;
    GameObject* mParent = nullptr;
    std::vector<GameObject*> mChildren;
    std::vector<std::unique_ptr<Component>> mComponents;
};

}  // namespace engine
