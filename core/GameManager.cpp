#include "core/GameManager.hpp"

#include "engine/Application.hpp"
#include "engine/Log.hpp"
#include "persistence/Player.hpp"
#include "ui/GUIManager.hpp"
#include "ui/Strings.hpp"
#include "ui/UIManager.hpp"

using engine::Log;

void GameManager::Start() {
    GameStart();
    // Return reminders: 3 days for new quests, 7 days to come back at all.
    Log::Debug("return reminder \"" + Strings::Get("notification.quests.title") + "\" / \"" +
               Strings::Get("notification.quests.text") +
               "\" in 4320 minutes skipped: no NotificationManager in the world");
    Log::Debug("return reminder \"" + Strings::Get("notification.return.title") + "\" / \"" +
               Strings::Get("notification.return.text") +
               "\" in 10080 minutes skipped: no NotificationManager in the world");
    Log::Debug("standard-banner availability not followed: no AdManager in the world");
}

void GameManager::Update() {
    if (!BackKeyDown || !BackKeyDown()) return;
    // Whatever lies open closes first, a step a press; only the bare menu asks to quit.
    auto* gui = GUIManager::Instance();
    if (gui && gui->Back()) return;
    Exit();
}

void GameManager::GameStart() {
    Log::Debug("update check skipped: no VersionChecker in the world");
    Log::Debug("never-sleep screen and single-touch input skipped: no screen or input settings in the engine");
    OnGameStarted.Invoke();
}

bool GameManager::IsStantdardAdsPossible() const {
    const Player* player = Player::Instance();
    if (!player || player->IsNoAds()) return false;
    if (!CameraAspect) {
        Log::Debug("standard banner ruled out: no main camera to measure");
        return false;
    }
    return player->UnlockedLevel() >= StandardBannerStartLevel && CameraAspect() <= 0.51f;
}

void GameManager::Exit() {
    // The question box quits on yes and does nothing on no.
    auto* ui = UIManager::Instance();
    if (!ui) {
        Log::Debug("exit question \"" + Strings::Get("dialog.exit_question") + "\" skipped: no UIManager in the world");
        return;
    }
    ui->CreateDialogBox(
        DialogType::Question, Strings::Get("dialog.exit_question"), [] { engine::Application::Quit(); }, nullptr);
}
