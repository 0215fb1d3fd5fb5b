#pragma once
#include <string>
#include <vector>

#include "engine/Routine.hpp"
#include "ui/AudioSwitches.hpp"
#include "ui/UIWindow.hpp"

class ScreenNodes;
class UIButton;

namespace engine::ui {
class Animator;
class Text;
}  // namespace engine::ui

// The audio switches (they act at once and are kept), the version, the rating,
// the credits and the maker's pages.
class UISettingWindow : public UIWindow {
public:
    void Bind(ScreenNodes& nodes);
    // Scene settings.
    engine::ui::Text* VersionText = nullptr;
    AudioSwitches Audio;  // SoundToggle, MusicToggle and their handlers
    // The maker's pages (content/maker_pages.json, set as the play scene is
    // built); each opens through the checked address opener, so a mistyped one
    // is refused, never run.
    std::string InstagramUrl;
    std::string TelegramUrl;
    std::string WebSiteUrl;

    void Cast_Onclick();
    void RateUs_Onclick();
    void Insta_OnClick();
    void Telegram_OnClick();
    void WebSite_OnClick();

protected:
    engine::Routine Opening() override;

private:
    void OpenPage(const std::string& url);

    std::vector<UIButton*> mButton;
    bool mButtonsCollected = false;
    engine::ui::Animator* mAnimator = nullptr;
};
