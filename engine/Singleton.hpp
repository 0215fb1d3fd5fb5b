#pragma once
#include <string>
#include <typeinfo>

#include "engine/Log.hpp"

namespace engine {

// Clears every registered singleton; test fixtures call it between tests.
class SingletonRegistry {
public:
    using Clearer = void (*)();
    static void Add(Clearer clearer);
    static void ClearAll();
};

// X::Instance() is the instance registered when it was created and is empty
// again once it is destroyed. No lazy construction: the composition root
// decides what exists, and callers test for absence.
template <typename T>
class Singleton {
public:
    static T* Instance() { return sInstance; }

    static void Register(T* instance) {
        static const bool registered = (SingletonRegistry::Add(&Clear), true);
        (void)registered;
        if (sInstance && sInstance != instance) {
            Log::Warning(std::string("second instance of a singleton replaces the first: ") + typeid(T).name());
        }
        sInstance = instance;
        sOwner = instance;
    }

protected:
    Singleton() = default;
    ~Singleton() {
        if (sOwner == this) Clear();
    }

private:
    static void Clear() {
        sInstance = nullptr;
        sOwner = nullptr;
    }
    static inline T* sInstance = nullptr;
    static inline const Singleton* sOwner = nullptr;
};

}  // namespace engine
