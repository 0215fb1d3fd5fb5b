#pragma once
#include <optional>

#include "ads/NativeBannerInfo.hpp"
#include "engine/Routine.hpp"
#include "ui/UIButton.hpp"
#include "ui/UIWindow.hpp"

namespace engine::ui {
class Animator;
class Image;
class Text;
}  // namespace engine::ui

// The in-level promotion button: one native ad's icon, sliding in while the
// level panel holds the ad; a tap opens the promotion window for it.
class UiPromotion : public UIButton {
public:
    void Bind(ScreenNodes& nodes);

    engine::ui::Image* IconImage = nullptr;

    void Enable(const NativeBannerInfo& native, bool withAnimation);
    void Disable(const NativeBannerInfo& native, bool withAnimation);
    void OnClick();
    const std::optional<NativeBannerInfo>& native() const { return mNative; }

private:
    std::optional<NativeBannerInfo> mNative;
};

// The promotion window: the ad's landscape picture, icon, title, description
// (laid out right-to-left or left-to-right by its own script) and its call to
// action. Opened with the NativeBannerInfo as its argument.
class UiPromotionWindow : public UIWindow {
public:
    void Bind(ScreenNodes& nodes);

    engine::ui::Text* DescriptionFa = nullptr;
    engine::ui::Text* DescriptionEn = nullptr;
    engine::ui::Text* Title = nullptr;
    engine::ui::Text* CallToActionText = nullptr;
    engine::ui::Image* LandscapeBannerImage = nullptr;
    engine::ui::Image* IconImage = nullptr;
    engine::ui::Animator* WindowAnimator = nullptr;

    void OpenWindow(const NativeBannerInfo& native);
    void OnClick();

protected:
    engine::Routine Opening() override;

private:
    void Fill(const NativeBannerInfo& native);
    std::optional<NativeBannerInfo> mNative;
};
