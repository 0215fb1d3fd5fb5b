#include "core/GameManager.hpp"

#include "ads/AdManager.hpp"

#include "engine/Application.hpp"
#include "engine/Input.hpp"
#include "engine/Log.hpp"
#include "engine/Screen.hpp"
#include "persistence/Player.hpp"
#include "services/NotificationManager.hpp"
#include "services/VersionControler.hpp"
#include "store/MarketManager.hpp"
#include "ui/GUIManager.hpp"
#include "ui/Strings.hpp"
#include "ui/UIManager.hpp"

using engine::Log;

void GameManager::Start() {
    GameStart();
    // Return reminders: 3 days for new quests, 7 days to come back at all.
    if (auto* notifications = NotificationManager::Instance()) {
        notifications->SendNotification(Strings::Get("notification.quests.title"),
                                        Strings::Get("notification.quests.text"), kQuestReminderMinutes);
        notifications->SendNotification(Strings::Get("notification.return.title"),
                                        Strings::Get("notification.return.text"), kReturnReminderMinutes);
    } else {
        Log::Debug("return reminders not scheduled: no NotificationManager in the world");
    }
    mStandardBanner = AdManager::OnStandardBannerAvailable.Subscribe(
        [this](const StandardBannerInfo&, bool available) { mIsStandardAdsAvailable = available; });
}

void GameManager::Update() {
    if (!BackKeyDown || !BackKeyDown()) return;
    // Whatever lies open closes first, a step a press; only the bare menu asks to quit.
    auto* gui = GUIManager::Instance();
    if (gui && gui->Back()) return;
    Exit();
}

void GameManager::GameStart() {
    if (auto* versions = VersionControler::Instance()) {
        const auto* market = MarketManager::Instance();
        versions->CheckForUpdate(MarketTypeName(market ? market->CurrentMarket : MarketManager::BuildMarket()));
    } else {
        Log::Debug("no update check: no VersionControler in the world");
    }
    // A level is read and thought over without touching the screen; a second finger would tap the board twice.
    engine::Screen::SetNeverSleep(true);
    engine::Input::SetMultiTouchEnabled(false);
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
