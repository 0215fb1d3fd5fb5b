/*
 * Words a rating request for a first or a repeated time and passes the rating tap on to
 * RateUsManager. Bind has to come first, as it finds the texts and the animator that Opening then
 * sets from the window's bool argument.
 */
#include "ui/UIRateUsWindow.hpp"

#include "engine/Log.hpp"
#include "engine/ui/Animator.hpp"
#include "engine/ui/Components.hpp"
#include "presentation/SoundManager.hpp"
#include "services/RateUsManager.hpp"
#include "ui/Choreography.hpp"
#include "ui/ScreenNodes.hpp"
#include "ui/Strings.hpp"

void UIRateUsWindow::OpenWindow(bool isFirsTime) { Open(isFirsTime); }

engine::Routine UIRateUsWindow::Opening() {
    // Opened without saying, it asks as after an update: the sentence that claims less.
    const bool* first = Argument<bool>();
    const bool isFirstTime = first && *first;
    // Exactly one of the two sentences shows: true gives FirstTime, false gives NewVersion, and
    // the button label follows the same flag.
    if (FirstTimeText) FirstTimeText->gameObject().SetActive(isFirstTime);
    if (VersionText) VersionText->gameObject().SetActive(!isFirstTime);
    if (RateText) RateText->text = Strings::Get(isFirstTime ? "rateus.rate_first" : "rateus.rate_again");
    if (mAnimator) mAnimator->Play("Open");
    co_return;
}

void UIRateUsWindow::Rate_OnClick() {
    if (auto* sound = SoundManager::Instance()) sound->RegularButtonPlay();
    if (auto* rate = RateUsManager::Instance()) {
        rate->Rate();
    } else {
        engine::Log::Warning("rating not recorded: no RateUsManager in the world");
    }
    // Closes in both cases; a missing manager costs only the warning.
    Close();
}

void UIRateUsWindow::Bind(ScreenNodes& nodes) {
    FirstTimeText = nodes.Get<engine::ui::Text>("Frame/FirstTime");
    VersionText = nodes.Get<engine::ui::Text>("Frame/NewVersion");
    RateText = nodes.Get<engine::ui::Text>("Frame/Rate/Label");
    mAnimator = nodes.Animate("Frame", choreography::WindowPop());
    nodes.OnClick("Frame/Rate", [this] { Rate_OnClick(); });
    // Declining is a plain close.
    nodes.OnClick("Frame/Close", [this] { Close(); });
    nodes.OnClick("Frame/Later", [this] { Close(); });
}
