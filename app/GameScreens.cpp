#include "app/GameScreens.hpp"

#include "progression/DailyRewardManager.hpp"
#include "ui/GUIManager.hpp"
#include "ui/ScreenLoader.hpp"
#include "ui/UIManager.hpp"
#include "ui/UISettingWindow.hpp"

void BuildLoginScreens(engine::World& world, const std::string& version) {
    for (const char* name : {"LoginUI", "Alerts", "Loading"}) {
        world.DontDestroyOnLoad(*screens::Build(world, name).root);
    }
    if (auto* ui = UIManager::Instance()) ui->Version = version;
}

void BuildGameScreens(engine::World& world, const MakerPages& pages) {
    // The panel manager lives in ui/ and knows nothing of the gifts; the seam is set before it starts.
    if (auto* gui = screens::BuildWith<GUIManager>(world, "GameUI")) {
        gui->DailyRewardWaiting = &DailyRewardManager::Waiting;
    }
    if (auto* settings = world.FindObjectOfType<UISettingWindow>(true)) {
        settings->InstagramUrl = pages.Instagram;
        settings->TelegramUrl = pages.Telegram;
        settings->WebSiteUrl = pages.WebSite;
    }
    screens::Build(world, "BigReward");
    // The desktop's ad networks play here, over everything else.
    screens::Build(world, "AdPlayback");
}
