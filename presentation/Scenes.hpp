#pragma once
#include <memory>
#include <string>

#include "engine/World.hpp"

// The two scenes; a scene is loaded by its member's name.
enum class Scenes { Login = 0, Game = 1 };

const char* SceneName(Scenes scene);

class SceneExtention {
public:
    // A direct load replaces the current scene at the end of the frame and
    // returns nothing; a background load returns its operation, optionally
    // under the loading overlay. An unknown scene name is logged and loads nothing.
    static std::shared_ptr<engine::SceneLoad> Load(Scenes scene, bool loadAsync, bool whitLoading);
    static std::shared_ptr<engine::SceneLoad> Load(const std::string& scene, bool loadAsync, bool whitLoading);
    // Builds the scene at once on top of the loaded ones.
    static void Add(Scenes scene);
    // Unloads an added scene in the background (at the end of the frame); null when
    // the scene was not added, which is logged.
    static std::shared_ptr<engine::SceneLoad> Remove(Scenes scene);
};
