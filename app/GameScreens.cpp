#include "app/GameScreens.hpp"

#include "ui/ScreenLoader.hpp"
#include "ui/UIManager.hpp"

void BuildLoginScreens(engine::World& world, const std::string& version) {
    for (const char* name : {"LoginUI", "Alerts", "Loading"}) {
        world.DontDestroyOnLoad(*screens::Build(world, name).root);
    }
    if (auto* ui = UIManager::Instance()) ui->Version = version;
}

void BuildGameScreens(engine::World& world) {
    screens::Build(world, "GameUI");
    screens::Build(world, "BigReward");
}
