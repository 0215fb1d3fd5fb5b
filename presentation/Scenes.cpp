/*
 * Turns a scene's enum value or name into the world's index for it and asks the running world to
 * load, add or unload that scene. Each request first checks that a world is running and knows the
 * scene; if not, it logs an error and changes nothing. Background work hands back an operation to
 * wait on, and a load can share that operation with the Loading cover, which then lifts by itself.
 */
#include "presentation/Scenes.hpp"

#include "engine/Log.hpp"
#include "presentation/Loading.hpp"

const char* SceneName(Scenes scene) {
    switch (scene) {
        case Scenes::Login: return "Login";
        case Scenes::Game: return "Game";
    }
    // Reached only by a value outside the enum, which is treated as the login scene.
    return "Login";
}

std::shared_ptr<engine::SceneLoad> SceneExtention::Load(Scenes scene, bool loadAsync, bool whitLoading) {
    return Load(std::string(SceneName(scene)), loadAsync, whitLoading);
}

std::shared_ptr<engine::SceneLoad> SceneExtention::Load(const std::string& scene, bool loadAsync, bool whitLoading) {
    auto* world = engine::World::CurrentOrNull();
    if (!world) {
        engine::Log::Error("scene " + scene + " asked for with no world running");
        return nullptr;
    }
    const int index = world->SceneIndex(scene);
    if (index < 0) {
        engine::Log::Error("no scene named " + scene + "; staying where we are");
        return nullptr;
    }
    // Null does not mean failure here: a direct load has no operation to hand back.
    if (!loadAsync) {
        world->LoadScene(index);
        return nullptr;
    }
    auto operation = world->LoadSceneAsync(index);
    if (whitLoading) {
        // The cover is optional. The load has already been asked for, and its operation is
        // returned either way.
        if (auto* loading = Loading::Instance()) {
            loading->Show(LoadingType::Loading, operation);
        } else {
            engine::Log::Debug("no loading overlay in this scene; the background load runs uncovered");
        }
    }
    return operation;
}

namespace {
// Shared checks for Add() and Remove(). index is meaningful only when the result is not null; what
// is the verb put into the log text.
engine::World* WorldFor(const char* what, Scenes scene, int& index) {
    auto* world = engine::World::CurrentOrNull();
    if (!world) {
        engine::Log::Error(std::string("scene ") + SceneName(scene) + " " + what + " with no world running");
        return nullptr;
    }
    index = world->SceneIndex(SceneName(scene));
    if (index < 0) {
        engine::Log::Error(std::string("no scene named ") + SceneName(scene) + " to " + what);
        return nullptr;
    }
    return world;
}
}  // namespace

void SceneExtention::Add(Scenes scene) {
    int index = -1;
    if (auto* world = WorldFor("add", scene, index)) world->AddScene(index);
}

std::shared_ptr<engine::SceneLoad> SceneExtention::Remove(Scenes scene) {
    int index = -1;
    auto* world = WorldFor("remove", scene, index);
    return world ? world->UnloadSceneAsync(index) : nullptr;
}
