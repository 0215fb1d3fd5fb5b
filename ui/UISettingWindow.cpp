/*
 * Brings the settings window up to date as it opens and sends its taps on to the GUI manager, the
 * rating manager or the address opener. The three page handlers differ only in their address and
 * share OpenPage. Managers are looked up at the tap, so a missing one leaves little more than the
 * click sound.
 */
#include "ui/UISettingWindow.hpp"

#include "engine/Log.hpp"
#include "engine/UrlOpener.hpp"
#include "engine/ui/Animator.hpp"
#include "engine/ui/Components.hpp"
#include "engine/ui/UiTree.hpp"
#include "presentation/SoundManager.hpp"
#include "services/MarketsVersion.hpp"
#include "services/RateUsManager.hpp"
#include "ui/Choreography.hpp"
#include "ui/GUIManager.hpp"
#include "ui/ScreenNodes.hpp"
#include "ui/Strings.hpp"
#include "ui/UIAlert.hpp"
#include "ui/UIButton.hpp"

namespace {

// Does nothing without a SoundManager, so the handlers need no check of their own.
void ButtonSound() {
    if (auto* sound = SoundManager::Instance()) sound->RegularButtonPlay();
}

}  // namespace

engine::Routine UISettingWindow::Opening() {
    // The buttons are gathered on the first opening only; one added below the window later would
    // be missed by the loop that shows them.
    if (!mButtonsCollected) {
        engine::ui::FindAllInChildren(gameObject(), mButton);
        mButtonsCollected = true;
    }
    if (VersionText) VersionText->text = Strings::Format("settings.version", {MarketsVersion::RunningVersion()});
    Audio.Show();
    for (auto* button : mButton) button->Show(true, false, false);
    if (mAnimator) mAnimator->Play("Open");
    co_return;
}

void UISettingWindow::Cast_Onclick() {
    if (auto* gui = GUIManager::Instance()) gui->OpenCastWindow();
    ButtonSound();
}

void UISettingWindow::RateUs_Onclick() {
    // The window stays open after the rating, unlike UIRateUsWindow, which closes itself.
    if (auto* rate = RateUsManager::Instance()) {
        rate->Rate();
    } else {
        engine::Log::Warning("rating not recorded: no RateUsManager in the world");
    }
    ButtonSound();
}

void UISettingWindow::OpenPage(const std::string& url) {
    // A page that does not open must not look like a dead button.
    if (!engine::UrlOpener::Open(url)) UIAlertManager::Show(Strings::Get("alert.link_failed"));
    ButtonSound();
}

// The address is read at the tap, so one that is set after Bind still counts.
void UISettingWindow::Insta_OnClick() { OpenPage(InstagramUrl); }
void UISettingWindow::Telegram_OnClick() { OpenPage(TelegramUrl); }
void UISettingWindow::WebSite_OnClick() { OpenPage(WebSiteUrl); }

void UISettingWindow::Bind(ScreenNodes& nodes) {
    VersionText = nodes.Get<engine::ui::Text>("Frame/Version");
    Audio.Bind(nodes, "Frame");
    mAnimator = nodes.Animate("Frame", choreography::WindowPop());
    nodes.OnClick("Frame/Close", [this] { Close(); });
    nodes.OnClick("Frame/Rate", [this] { RateUs_Onclick(); });
    nodes.OnClick("Frame/Credits", [this] { Cast_Onclick(); });
    // Uses no member of the window, so the lambda captures nothing; the target window is opened by
    // its name.
    nodes.OnClick("Frame/Transfer", [] {
        if (auto* gui = GUIManager::Instance()) gui->Open("TransferWindow");
        ButtonSound();
    });
    nodes.OnClick("Frame/Links/Instagram", [this] { Insta_OnClick(); });
    nodes.OnClick("Frame/Links/Telegram", [this] { Telegram_OnClick(); });
    nodes.OnClick("Frame/Links/WebSite", [this] { WebSite_OnClick(); });
}
