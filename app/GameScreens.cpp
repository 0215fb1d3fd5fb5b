#include "app/GameScreens.hpp"

#include "app/screens/DailyRewardScreen.hpp"
#include "app/screens/EndLevelScreen.hpp"
#include "app/screens/GamePanelScreen.hpp"
#include "app/screens/MenuScreen.hpp"
#include "app/screens/RewardScreen.hpp"
#include "app/screens/ScreenKit.hpp"
#include "app/screens/StageScreen.hpp"
#include "app/screens/TutorialScreen.hpp"

#include <cmath>
#include <functional>
#include <memory>

#include "core/StarCoin.hpp"
#include "engine/ui/Animator.hpp"
#include "engine/ui/Components.hpp"
#include "engine/ui/UiTree.hpp"
#include "presentation/BackGround.hpp"
#include "presentation/FxManager.hpp"
#include "presentation/Loading.hpp"
#include "progression/DailyRewardManager.hpp"
#include "progression/UIDailyReward.hpp"
#include "ui/GUIManager.hpp"
#include "ui/UIAlert.hpp"
#include "ui/UIButton.hpp"
#include "ui/UICounter.hpp"
#include "ui/UIHeader.hpp"
#include "ui/UITimer.hpp"
#include "ui/UIDialogBox.hpp"
#include "ui/UIManager.hpp"
#include "ui/UIMenuPanel.hpp"
#include "core/UIStagePanel.hpp"
#include "ui/UIPanel.hpp"
#include "ui/UIWindow.hpp"

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::World;
using namespace engine::ui;
using namespace screens;

namespace {

void BuildStartupScreen(World& world, GameObject& root, UIManager& manager) {
    GameObject& login = Stretched(world, "Login", root);
    Picture(login, "backgrounds/0");
    manager.Login = &login;

    // The clouds swell and fade on "Out", uncovering the menu underneath.
    GameObject& clouds = Stretched(world, "Clouds", login);
    clouds.AddComponentWith<CanvasGroup>([](CanvasGroup& g) { g.blocksRaycasts = false; });
    struct Cloud {
        const char* picture;
        float x, y, w, h;
    };
    const Cloud kClouds[] = {{"ui/cloud_2", -300, -700, 480, 250}, {"ui/cloud_0", 330, -80, 400, 220},
                             {"ui/cloud_1", -330, 280, 320, 170}, {"ui/cloud_2", 300, 420, 480, 250}};
    for (const auto& c : kClouds) {
        Picture(Centered(world, "Cloud", clouds, c.x, c.y, c.w, c.h), c.picture).raycastTarget = false;
    }
    manager.CloudAnimator = &clouds.AddComponentWith<Animator>([](Animator& a) {
        a.states = {
            {"Idle",
             {{TweenProperty::Scale, {1.0f, 1.0f}, {1.04f, 1.04f}, 0, 1.6f, Ease::InOutQuad}},
             false},
            {"Out",
             {{TweenProperty::Scale, {1.0f, 1.0f}, {1.8f, 1.8f}, 0, 0.8f, Ease::OutQuad},
              {TweenProperty::Alpha, {1.0f, 0}, {0.0f, 0}, 0, 0.8f, Ease::OutQuad}},
             false},
        };
        a.transitions = {{"", "Out", AnimatorTransition::Kind::Trigger, "Out", 1}};
    });

    GameObject& logo = Centered(world, "Logo", login, 0, -380, 576, 480);
    Picture(logo, "ui/logo").raycastTarget = false;
    manager.Logo = &logo;

    GameObject& bar = Centered(world, "LoadingBar", login, 0, 620, 720, 72);
    bar.AddComponentWith<CanvasGroup>([](CanvasGroup& g) { g.blocksRaycasts = false; });
    Picture(bar, "ui/progress_frame");
    GameObject& fill = Centered(world, "Fill", bar, 0, 0, 680, 44);
    auto& fillImage = Picture(fill, "ui/progress_fill");
    fillImage.fillAmount = 0.0f;
    auto& slider = bar.AddComponentWith<Slider>([&](Slider& s) {
        s.interactable = false;
        s.onValueChanged.push_back([&fillImage](float v) { fillImage.fillAmount = v; });
    });
    manager.loadingSlider = &slider;

    GameObject& version = Centered(world, "Version", login, 0, 880, 600, 60);
    manager.VersionText = &version.AddComponentWith<Text>([](Text& t) {
        t.style.fontSize = 36.0f;
        t.style.color = kWhite;
        t.style.rightToLeft = false;
    });
}

void BuildDialogTemplate(World& world, GameObject& dialogs, UIDialogBoxManager& manager) {
    GameObject& box = Stretched(world, "DialogBox", dialogs);
    // The dimmer takes every tap aimed below the box.
    Picture(box, "", Color{0, 0, 0, 150});
    auto& dialog = box.AddComponent<UIDialogBox>();
    GameObject& frame = Centered(world, "Box", box, 0, 0, 880, 620);
    Picture(frame, "ui/panel_window");
    GameObject& textNode = Centered(world, "Text", frame, 0, -90, 760, 300);
    dialog.DialogText = &textNode.AddComponentWith<Text>([](Text& t) {
        t.style.fontSize = 50.0f;
        t.style.color = kInk;
    });
    GameObject& ok = Centered(world, "Ok", frame, 180, 190, 320, 140);
    Picture(ok, "ui/button_green");
    ok.AddComponent<Button>();
    Label(world, ok, Strings::Get("dialog.ok"), 52.0f, kWhite);
    GameObject& no = Centered(world, "No", frame, -180, 190, 320, 140);
    Picture(no, "ui/button_red");
    no.AddComponent<Button>();
    Label(world, no, Strings::Get("dialog.no"), 52.0f, kWhite);
    box.SetActive(false);
    manager.Template = &dialog;
}

UIAlert& BuildAlertTemplate(World& world, GameObject& alerts) {
    GameObject& alert = Centered(world, "Alert", alerts, 0, 300, 860, 150);
    Picture(alert, "ui/panel_inner", Color{255, 255, 255, 235}).raycastTarget = false;
    auto& component = alert.AddComponent<UIAlert>();
    component.AlertText = &Label(world, alert, "", 44.0f, kInk);
    alert.SetActive(false);
    return component;
}

BackGround& Backdrop(World& world, GameObject& parent, const char* name, const char* picture) {
    GameObject& node = Stretched(world, name, parent);
    Picture(node, picture).raycastTarget = false;
    return node.AddComponentWith<BackGround>([&](BackGround& bg) { bg.Name = name; });
}

BGItem& Scenery(World& world, GameObject& parent, const char* name, const char* picture, float x, float y, float w,
                float h, TimeShow show, Color night) {
    GameObject& node = x == 0 && y == 0 && w == 0 ? Stretched(world, name, parent)
                                                  : Centered(world, name, parent, x, y, w, h);
    Picture(node, picture).raycastTarget = false;
    return node.AddComponentWith<BGItem>([&](BGItem& item) {
        item.ShowTime = show;
        item.NightColor = night;
    });
}

void BuildBackgrounds(World& world, GameObject& root) {
    // The menu's scenery: the sky by day, the starry sky by night, and clouds
    // that stay but dim after dark.
    GameObject& menu = Stretched(world, "MenuBackground", root);
    constexpr Color kDimmed{110, 110, 170, 255};
    Scenery(world, menu, "DaySky", "backgrounds/0", 0, 0, 0, 0, TimeShow::OnlyDay, kWhite);
    Scenery(world, menu, "NightSky", "backgrounds/6", 0, 0, 0, 0, TimeShow::OnlyNight, kWhite);
    Scenery(world, menu, "Cloud", "ui/cloud_0", -330, -520, 400, 220, TimeShow::DayAndNight, kDimmed);
    Scenery(world, menu, "Cloud", "ui/cloud_1", 350, -180, 320, 170, TimeShow::DayAndNight, kDimmed);
    Scenery(world, menu, "Cloud", "ui/cloud_2", -260, 640, 480, 250, TimeShow::DayAndNight, kDimmed);
    Scenery(world, menu, "Cloud", "ui/cloud_0", 360, 820, 400, 220, TimeShow::OnlyDay, kWhite);
    auto& menuBackground = menu.AddComponentWith<MenuBackGround>([](MenuBackGround& bg) { bg.Name = "Menu"; });

    auto& fortune = Backdrop(world, root, "DailyFortunBG", "backgrounds/4");
    auto& achievements = Backdrop(world, root, "AchivmentsBG", "backgrounds/3");
    auto& others = Backdrop(world, root, "OthersBG", "backgrounds/5");
    root.AddComponentWith<BackGroundManager>([&](BackGroundManager& m) {
        m.MenuBackground = &menuBackground;
        m.DailyFortunBG = &fortune;
        m.AchivmentsBG = &achievements;
        m.OthersBG = &others;
    });
}

// A burst template: pictures on a ring that the effect flings outwards.
ParticleFX& Burst(World& world, GameObject& parent, const char* name, const char* picture, int count, float radius,
                  float size, float seconds, Color tint, bool randomRotation) {
    GameObject& node = Centered(world, name, parent, 0, 0, 10, 10);
    node.AddComponentWith<CanvasGroup>([](CanvasGroup& g) { g.blocksRaycasts = false; });
    for (int i = 0; i < count; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(count);
        const float r = radius * (i % 2 == 0 ? 1.0f : 0.7f);
        const float s = size * (i % 2 == 0 ? 1.0f : 0.6f);
        GameObject& piece = Centered(world, "Piece", node, r * std::cos(a), r * std::sin(a), s, s);
        Picture(piece, picture, tint).raycastTarget = false;
    }
    auto& fx = node.AddComponentWith<ParticleFX>([&](ParticleFX& f) {
        f.Time = seconds;
        f.RandomRotation = randomRotation;
    });
    node.SetActive(false);
    return fx;
}

void BuildEffects(World& world, GameObject& canvas) {
    GameObject& layer = Stretched(world, "Effects", canvas);
    constexpr Color kGold{255, 236, 150, 255};
    auto& win = Burst(world, layer, "WinStars", "ui/star_filled", 12, 220, 120, 1.2f, kWhite, false);
    auto& explode = Burst(world, layer, "HintExplode", "ui/star_filled", 8, 60, 56, 0.5f, kGold, true);
    // The tap sparkle plays on every tap, often three at once: it stays upright.
    auto& shine = Burst(world, layer, "CellShine", "ui/star_filled", 6, 40, 36, 0.35f, kWhite, false);
    shine.Spin = 0.0f;
    auto& lost = Burst(world, layer, "StarLost", "ui/star_empty", 6, 50, 48, 0.6f, kWhite, true);
    auto& next = Burst(world, layer, "NextEffect", "ui/star_filled", 10, 120, 60, 0.8f, kGold, false);
    auto& starCoin = BuildStarCoinEffect(world, layer);
    layer.AddComponentWith<FxManager>([&](FxManager& fx) {
        fx.WinStarx = &win;
        fx.HintExplode = &explode;
        fx.CellShine = &shine;
        fx.StarLost = &lost;
        fx.NextEffect = &next;
        fx.StarCoin = &starCoin;
    });
}

// A window whose screen later work builds: its frame, its title and a close button.
UIWindow& PlaceholderWindow(World& world, GameObject& parent, const char* name, const std::string& title) {
    GameObject& root = Stretched(world, name, parent);
    // The dimmer takes the taps aimed at the panel below.
    Picture(root, "", Color{0, 0, 0, 150});
    GameObject& frame = Centered(world, "Frame", root, 0, 40, 900, 900);
    auto& window = root.AddComponentWith<UIPlaceholderWindow>([&](UIPlaceholderWindow& w) { w.Frame = &frame; });
    Picture(frame, "ui/panel_window");
    GameObject& titleNode = Centered(world, "Title", frame, 0, -320, 700, 110);
    titleNode.AddComponentWith<Text>([&](Text& t) {
        t.text = title;
        t.style.fontSize = 64.0f;
        t.style.color = kInk;
        t.style.bold = true;
    });
    GameObject& close = Centered(world, "Close", frame, 390, -400, 112, 112);
    Picture(close, "ui/button_close");
    close.AddComponent<Button>().AddListener([&window] { window.Close(); });
    root.SetActive(false);
    return window;
}

UIButton& HeaderButton(World& world, GameObject& header, const char* name, float x, float w, float h,
                       const char* picture, const char* icon, const std::string& label, ButtonAnimationIn animation,
                       std::function<void()> onClick) {
    GameObject& node = Centered(world, name, header, x, -4, w, h);
    Picture(node, picture);
    if (icon) Picture(Centered(world, "Icon", node, 0, -4, w * 0.6f, h * 0.6f), icon).raycastTarget = false;
    if (!label.empty()) Label(world, node, label, 40.0f, kWhite);
    auto& button = node.AddComponentWith<UIButton>([&](UIButton& b) { b.InitAnimation = animation; });
    node.AddComponent<Button>().AddListener([&button, onClick = std::move(onClick)] {
        button.OnClickSound();
        onClick();
    });
    return button;
}

UIHeader& BuildHeader(World& world, GameObject& canvas) {
    GameObject& bar = Centered(world, "Header", canvas, 0, -880, 1080, 160);
    Picture(bar, "ui/panel_header").raycastTarget = false;
    // The buttons exist before the header that handles them; they reach it through this slot.
    auto slot = std::make_shared<UIHeader*>(nullptr);
    auto forward = [slot](void (UIHeader::*handler)()) {
        return [slot, handler] {
            if (*slot) ((*slot)->*handler)();
        };
    };
    using A = ButtonAnimationIn;
    auto& back = HeaderButton(world, bar, "Back", -440, 120, 120, "ui/button_round", "ui/perk_undo", "", A::GetIn,
                              forward(&UIHeader::Back_OnClick));
    auto& exit = HeaderButton(world, bar, "Exit", -440, 112, 112, "ui/button_close", nullptr, "", A::Scale,
                              forward(&UIHeader::Exit_OnClick));
    auto& pause = HeaderButton(world, bar, "Pause", -420, 170, 100, "ui/button_blue", nullptr, Strings::Get("header.pause"), A::Scale,
                               forward(&UIHeader::PauseLevel_OnClick));
    auto& setting = HeaderButton(world, bar, "Setting", -300, 110, 110, "ui/button_round", "ui/icon_settings", "",
                                 A::Scale, forward(&UIHeader::Setting_OClick));
    auto& customize = HeaderButton(world, bar, "Customize", -180, 110, 110, "ui/button_round", "ui/perk_shuffle", "",
                                   A::Scale, forward(&UIHeader::Customize_OnClick));
    auto& noAds = HeaderButton(world, bar, "NoAds", -200, 210, 100, "ui/button_orange", nullptr, Strings::Get("header.no_ads"),
                               A::GetIn, [] {
                                   if (auto* gui = GUIManager::Instance()) gui->OpenNoAdsWindow();
                               });
    auto& market = HeaderButton(world, bar, "Market", 40, 220, 100, "ui/button_green", nullptr, Strings::Get("header.market"), A::GetIn,
                                forward(&UIHeader::Market_OnClick));
    GameObject& badge = Centered(world, "Badge", market.gameObject(), 96, -36, 44, 44);
    Picture(badge, "ui/badge").raycastTarget = false;
    badge.SetActive(false);
    GameObject& timerNode = Centered(world, "ShopTimer", market.gameObject(), 0, 70, 200, 44);
    timerNode.AddComponent<UITimer>();
    timerNode.SetActive(false);
    Label(world, timerNode, "", 32.0f, kWhite);

    GameObject& coinIcon = Centered(world, "CoinIcon", bar, 440, -5, 96, 96);
    Picture(coinIcon, "ui/coin").raycastTarget = false;
    GameObject& coins = Centered(world, "Coins", bar, 280, -5, 200, 90);
    coins.AddComponentWith<Text>([](Text& t) {
        t.style.fontSize = 56.0f;
        t.style.color = kWhite;
        t.style.bold = true;
    });
    auto& coinCounter = coins.AddComponentWith<UICounter>([](UICounter& c) { c.BoldingAnimation = true; });

    auto& header = bar.AddComponentWith<UIHeader>([&](UIHeader& h) {
        h.CoinNumber = &coinCounter;
        h.BackButton = &back;
        h.SettingButton = &setting;
        h.ExitButton = &exit;
        h.NoAds = &noAds;
        h.MarketButton = &market;
        h.PauseButton = &pause;
        h.CustomizeButton = &customize;
        h.MarketAlert = &badge;
    });
    *slot = &header;
    return header;
}

}  // namespace

void BuildLoginScreens(World& world, const std::string& version) {
    GameObject& ui = CreateCanvas(world, "UIManager", 50);
    world.DontDestroyOnLoad(ui);
    GameObject& dialogs = Stretched(world, "Dialogs", ui);
    // Dialogs draw above the start-up screen, which is built first.
    auto& dialogManager = dialogs.AddComponent<UIDialogBoxManager>();
    BuildDialogTemplate(world, dialogs, dialogManager);
    auto& manager = ui.AddComponentWith<UIManager>([&](UIManager& m) {
        m.Version = version;
        m.DialogManager = &dialogManager;
    });
    BuildStartupScreen(world, ui, manager);
    PlaceholderWindow(world, ui, UIManager::kUpdateWindow, Strings::Get("window.update"));
    dialogs.SetAsLastSibling();

    GameObject& alerts = CreateCanvas(world, "Alerts", 90);
    world.DontDestroyOnLoad(alerts);
    UIAlert& alertTemplate = BuildAlertTemplate(world, alerts);
    alerts.AddComponentWith<UIAlertManager>([&](UIAlertManager& m) { m.Template = &alertTemplate; });

    GameObject& loading = CreateCanvas(world, "Loading", 100);
    world.DontDestroyOnLoad(loading);
    loading.AddComponentWith<CanvasGroup>([](CanvasGroup& g) {
        g.alpha = 0.0f;
        g.blocksRaycasts = false;
    });
    Picture(loading, "", Color{30, 16, 60, 200}).raycastTarget = false;
    GameObject& caption = Centered(world, "Caption", loading, 0, 0, 800, 120);
    auto& captionText = caption.AddComponentWith<Text>([](Text& t) {
        t.style.fontSize = 60.0f;
        t.style.color = kWhite;
    });
    loading.AddComponentWith<Loading>([&](Loading& l) { l.LoadingText = &captionText; });
}

void BuildGameScreens(World& world) {
    GameObject& canvas = CreateCanvas(world, "GameUI", 0);
    GameObject& background = Stretched(world, "Background", canvas);
    BuildBackgrounds(world, background);

    GameObject& panels = Stretched(world, "Panels", canvas);
    std::vector<UIPanel*> all;
    for (int i = 0; i < kPanelCount; ++i) {
        const auto which = static_cast<Panels>(i);
        if (which == Panels::Game) {
            all.push_back(&BuildGamePanel(world, panels));
            continue;
        }
        if (which == Panels::Menu) {
            all.push_back(&BuildMenuPanel(world, panels));
            continue;
        }
        if (which == Panels::StageMenu) {
            all.push_back(&BuildStagePanel(world, panels));
            continue;
        }
        if (which == Panels::DailyReward) {
            all.push_back(&BuildDailyRewardPanel(world, panels));
            continue;
        }
        // Empty until the screens of later work fill them.
        GameObject& panel = Stretched(world, PanelName(which), panels);
        all.push_back(&panel.AddComponent<UIPlaceholderPanel>());
    }

    GameObject& windows = Stretched(world, "Windows", canvas);
    struct Slot {
        const char* name;
        const char* title;
    };
    // Found by name by the manager; the others are handed to it below.
    BuildEndLevelWindows(world, windows);
    for (const Slot& w : {Slot{GUIManager::kShopWindow, Strings::Get("window.shop").c_str()}, Slot{GUIManager::kCustomiseWindow, Strings::Get("window.customise").c_str()},
                          Slot{GUIManager::kBuyCustome, Strings::Get("window.buy_custom").c_str()},
                          Slot{GUIManager::kSpecialOfferWindow, Strings::Get("window.special_offer").c_str()},
                          Slot{GUIManager::kUpdateRewardWindow, Strings::Get("window.update_reward").c_str()}}) {
        PlaceholderWindow(world, windows, w.name, w.title);
    }
    BuildBuyGridWindow(world, windows);
    auto& setting = PlaceholderWindow(world, windows, "SettingWindow", Strings::Get("window.setting"));
    auto& video = PlaceholderWindow(world, windows, "VideoWindow", Strings::Get("window.video"));
    auto& promotion = PlaceholderWindow(world, windows, "PromotionWindow", Strings::Get("window.promotion"));
    auto& cast = PlaceholderWindow(world, windows, "CastWindow", Strings::Get("window.cast"));
    auto& rateUs = PlaceholderWindow(world, windows, "RateUsWindow", Strings::Get("window.rate_us"));
    auto& noAdsWindow = PlaceholderWindow(world, windows, "NoAdsWindow", Strings::Get("window.no_ads"));

    auto& header = BuildHeader(world, canvas);

    BuildEffects(world, canvas);
    BuildHypeLayer(world, canvas);
    BuildFlyingItems(world, canvas);
    BuildTutorials(world, canvas);

    GameObject& lock = Stretched(world, "LockOverlay", canvas);
    // Invisible, but it takes every tap while a switch or a claim runs.
    Picture(lock, "", Color{0, 0, 0, 0});
    lock.SetActive(false);

    canvas.AddComponentWith<GUIManager>([&](GUIManager& gui) {
        gui.AllPanels = all;
        gui.LockOverLay = &lock;
        gui.Header = &header;
        gui.Setting = &setting;
        gui.VideoWindow = &video;
        gui.PromotionWindow = &promotion;
        gui.CastWindow = &cast;
        gui.RateUsWindow = &rateUs;
        gui.UINoAdsWindow = &noAdsWindow;
        gui.DailyRewardWaiting = &DailyRewardManager::Waiting;
    });

    BuildBigReward(world);
}
