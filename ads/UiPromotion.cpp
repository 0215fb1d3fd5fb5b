/*
 * Offers one native ad in two steps: a sliding icon button, then a window with the full ad. The
 * button holds its ad between Enable and Disable and passes it to GUIManager on a tap. The window
 * receives it as its opening argument, fills its fields in Opening, and on a tap of the call to
 * action removes the ad from AdManager, runs its click and closes. Button and window keep separate
 * copies, and without one their OnClick does nothing.
 */
#include "ads/UiPromotion.hpp"

#include "ads/AdManager.hpp"
#include "engine/Log.hpp"
#include "engine/TextShaper.hpp"
#include "engine/ui/Animator.hpp"
#include "engine/ui/Components.hpp"
#include "ui/Choreography.hpp"
#include "ui/GUIManager.hpp"
#include "ui/ScreenNodes.hpp"

using engine::Log;

void UiPromotion::Bind(ScreenNodes& nodes) {
    // The base binds first, so the slide values set below are the ones that stand.
    UIButton::Bind(nodes);
    Move = 700.0f;
    mInTime = 0.3f;
    mOutTime = 0.05f;
    IconImage = nodes.Get<engine::ui::Image>("Icon");
    nodes.OnClick("", [this] { OnClick(); });
}

void UiPromotion::Enable(const NativeBannerInfo& native, bool withAnimation) {
    if (IconImage) IconImage->picture = native.IconImage;
    mNative = native;
    Show(true, withAnimation, false);
}

void UiPromotion::Disable(const NativeBannerInfo& native, bool withAnimation) {
    // A Disable for an ad that Enable has since replaced is ignored, so it cannot hide the newer
    // one.
    if (!mNative || !mNative->SameAd(native)) return;
    mNative.reset();
    Show(false, withAnimation, false);
}

void UiPromotion::OnClick() {
    if (!mNative) return;
    if (auto* gui = GUIManager::Instance()) {
        gui->OpenPromotionWindow(*mNative);
    } else {
        Log::Warning("promotion window not opened: no GUIManager in the world");
    }
}

void UiPromotionWindow::Bind(ScreenNodes& nodes) {
    WindowAnimator = nodes.Animate("Frame", choreography::WindowPop());
    Title = nodes.Get<engine::ui::Text>("Frame/AdTitle");
    DescriptionFa = nodes.Get<engine::ui::Text>("Frame/DescriptionFa");
    DescriptionEn = nodes.Get<engine::ui::Text>("Frame/DescriptionEn");
    CallToActionText = nodes.Get<engine::ui::Text>("Frame/CallToAction/Text");
    LandscapeBannerImage = nodes.Find<engine::ui::Image>("Frame/Landscape");
    IconImage = nodes.Get<engine::ui::Image>("Frame/Icon");
    nodes.OnClick("Frame/CallToAction", [this] { OnClick(); });
    nodes.OnClick("Frame/Close", [this] { Close(); });
}

void UiPromotionWindow::OpenWindow(const NativeBannerInfo& native) { Open(native); }

engine::Routine UiPromotionWindow::Opening() {
    if (const auto* native = Argument<NativeBannerInfo>()) {
        Fill(*native);
    } else {
        // Nothing to promote: a window without its ad closes again.
        Log::Warning("promotion window opened without an ad");
        // An ad kept from an earlier opening is dropped, so its click cannot run from this empty
        // window.
        mNative.reset();
        Close();
        co_return;
    }
    if (WindowAnimator) WindowAnimator->Play("Open");
}

void UiPromotionWindow::Fill(const NativeBannerInfo& native) {
    // The description goes into both labels and its script decides which is visible: right-to-left
    // text shows DescriptionFa, other text DescriptionEn.
    const bool rightToLeft = engine::TextShaper::Current().HasRightToLeft(native.Description);
    if (DescriptionEn) DescriptionEn->gameObject().SetActive(!rightToLeft);
    if (DescriptionFa) DescriptionFa->gameObject().SetActive(rightToLeft);
    if (DescriptionFa) DescriptionFa->text = native.Description;
    if (DescriptionEn) DescriptionEn->text = native.Description;
    if (Title) Title->text = native.Title;
    if (CallToActionText) CallToActionText->text = native.CallToActionText;
    // An ad without a picture leaves its place empty rather than a blank box.
    if (LandscapeBannerImage) {
        LandscapeBannerImage->picture = native.LandscapeBannerImage;
        LandscapeBannerImage->gameObject().SetActive(!native.LandscapeBannerImage.empty());
    }
    if (IconImage) {
        IconImage->picture = native.IconImage;
        IconImage->gameObject().SetActive(!native.IconImage.empty());
    }
    mNative = native;
}

void UiPromotionWindow::OnClick() {
    if (!mNative) return;
    // The click uses the ad up; keep a copy to finish with.
    NativeBannerInfo native = *mNative;
    AdManager::DeleteNativeBanner(native);
    native.Native_OnClick();
    // Cleared so that a second tap while the window closes does nothing.
    mNative.reset();
    Close();
}
