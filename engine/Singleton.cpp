/*
 * Collects the clear function each singleton type adds on its first Register, and runs them in
 * that order.
 */
#include "engine/Singleton.hpp"

#include <vector>

namespace engine {
namespace {
std::vector<SingletonRegistry::Clearer>& Clearers() {
    // Never deleted, so the list outlives other statics at exit.
    static auto* clearers = new std::vector<SingletonRegistry::Clearer>();
    return *clearers;
}
}  // namespace

void SingletonRegistry::Add(Clearer clearer) { Clearers().push_back(clearer); }

void SingletonRegistry::ClearAll() {
    for (Clearer clear : Clearers()) clear();
}

}  // namespace engine
