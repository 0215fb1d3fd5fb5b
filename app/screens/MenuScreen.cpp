/*
 * Builds the main menu: single buttons placed by hand, plus a two by two grid of feature buttons
 * with locks and badges. Each button needs a UIMenuPanel to call, while the panel needs pointers
 * to the finished buttons, so the listeners share a slot that stays null until the panel is
 * created at the end. A tap then runs from Button to the click sound, through the slot, to the
 * panel's handler. Buttons, locks and badges all start hidden.
 */
#include "app/screens/MenuScreen.hpp"

#include <functional>
#include <memory>

#include "app/screens/ScreenKit.hpp"
#include "engine/ui/Components.hpp"
#include "engine/ui/Layout.hpp"
#include "ui/UIButton.hpp"
#include "ui/UIMenuPanel.hpp"

using engine::Color;
using engine::GameObject;
using engine::World;
using namespace engine::ui;
using namespace screens;

namespace {

using Handler = void (UIMenuPanel::*)();

// The buttons exist before the panel that handles them; they reach it through this slot.
using PanelSlot = std::shared_ptr<UIMenuPanel*>;

// Creates one button with an optional icon and an optional label; a null pointer leaves that part
// out. The listener copies the shared slot, which keeps it alive after BuildMenuPanel returns, and
// reads it at tap time. While the slot is still null, a tap only makes the click sound.
UIButton& MenuButton(World& world, GameObject& parent, const char* name, float x, float y, float w, float h,
                     const char* picture, const char* icon, const char* label, float labelSize,
                     ButtonAnimationIn animation, const PanelSlot& slot, Handler handler) {
    GameObject& node = Centered(world, name, parent, x, y, w, h);
    Picture(node, picture);
    // The icon is a square of 60 percent of the button's height, 78 for the round 130 buttons, and
    // lets taps through to the picture below.
    if (icon) Picture(Centered(world, "Icon", node, 0, -4, h * 0.6f, h * 0.6f), icon).raycastTarget = false;
    if (label) Label(world, node, label, labelSize, kWhite).style.bold = true;
    auto& button = node.AddComponentWith<UIButton>([&](UIButton& b) { b.InitAnimation = animation; });
    node.AddComponent<Button>().AddListener([&button, slot, handler] {
        button.OnClickSound();
        if (*slot) ((*slot)->*handler)();
    });
    node.SetActive(false);
    return button;
}

// A padlock over the button's corner and a veil over the rest, shown while its feature is closed.
void LockLayer(World& world, UIButton& button, float w, float h) {
    GameObject& lock = Stretched(world, "Lock", button.gameObject());
    Picture(lock, "", Color{40, 24, 70, 120}).raycastTarget = false;
    // Offsets count from the button's upper left corner: on a 450 by 175 button the padlock's
    // centre is at (-181, -47.5).
    Picture(Centered(world, "Padlock", lock, -w * 0.5f + 44, -h * 0.5f + 40, 84, 84), "ui/lock").raycastTarget = false;
    lock.SetActive(false);
    button.LockOverlayLayout = &lock;
}

// Places a hidden marker at the upper right corner, away from the padlock. On a 450 by 175 button
// it is centred at (201, -63.5) and sticks out 2 units past both edges.
GameObject& Badge(World& world, UIButton& button, const char* name, float w, float h) {
    GameObject& badge = Centered(world, name, button.gameObject(), w * 0.5f - 24, -h * 0.5f + 24, 52, 52);
    Picture(badge, "ui/badge").raycastTarget = false;
    badge.SetActive(false);
    return badge;
}

}  // namespace

UIMenuPanel& BuildMenuPanel(World& world, GameObject& panels) {
    GameObject& root = Stretched(world, "Menu", panels);
    auto slot = std::make_shared<UIMenuPanel*>(nullptr);
    using A = ButtonAnimationIn;

    auto& setting = MenuButton(world, root, "Setting", -430, -690, 130, 130, "ui/button_round", "ui/icon_settings",
                               nullptr, 0, A::Scale, slot, &UIMenuPanel::Setting_OnClick);
    auto& customize = MenuButton(world, root, "Customize", 430, -690, 130, 130, "ui/button_round", "ui/perk_shuffle",
                                 nullptr, 0, A::Scale, slot, &UIMenuPanel::Customize_OnClick);
    LockLayer(world, customize, 130, 130);
    auto& update = MenuButton(world, root, "Update", -380, -540, 230, 96, "ui/button_orange", nullptr, Strings::Get("menu.update").c_str(),
                              36, A::Scale, slot, &UIMenuPanel::UpdateButton_OnClick);

    auto& level = MenuButton(world, root, "Level", 0, 110, 640, 200, "ui/button_green", nullptr, "", 76, A::GetIn, slot,
                             &UIMenuPanel::StartLevel_OnClick);
    // Relies on the label having created a child named "Text". The label passed above is non-null
    // for this reason: with nullptr there would be no child to find, and the result is
    // dereferenced unchecked.
    Text* levelText = level.gameObject().FindChild("Text")->GetComponent<Text>();
    auto& levels = MenuButton(world, root, "Levels", 0, 330, 480, 140, "ui/button_blue", nullptr, Strings::Get("menu.levels").c_str(), 54,
                              A::GetIn, slot, &UIMenuPanel::Levels_OnClick);

    // The feature buttons, two by two above the bottom edge (higher while a banner shows there).
    GameObject& grid = Centered(world, "Features", root, 0, -16, 940, 380);
    auto* gridRect = grid.GetComponent<RectTransform>();
    // Moves the grid from the centre to the bottom edge, where the offset of -16 becomes its gap.
    gridRect->anchorMin = gridRect->anchorMax = {0.5f, 1.0f};
    gridRect->pivot = {0.5f, 1.0f};
    // Two columns of 450 with a gap of 40 fill the 940 width exactly, and two rows of 175 with a
    // gap of 30 fill the 380 height. End alignment keeps a lone row at the bottom.
    grid.AddComponentWith<GridLayout>([](GridLayout& g) {
        g.cellSize = {450, 175};
        g.spacing = {40, 30};
        g.columns = 2;
        g.horizontalAlign = LayoutAlign::Center;
        g.verticalAlign = LayoutAlign::End;
    });
    // Must match cellSize above: padlock and badge positions are computed from these, not from the
    // laid-out size.
    constexpr float kW = 450, kH = 175;
    // The explicit reference return type matters, because plain auto would return a copy of the
    // button. Position 0, 0 is enough, as the grid places its children.
    auto feature = [&](const char* name, const char* picture, const char* label, Handler handler) -> UIButton& {
        auto& b = MenuButton(world, grid, name, 0, 0, kW, kH, picture, nullptr, label, 50, A::Scale, slot, handler);
        LockLayer(world, b, kW, kH);
        return b;
    };
    // The grid fills left to right; read from the right, the wheel comes first.
    auto& quests = feature("Quests", "ui/button_green", Strings::Get("menu.quests").c_str(), &UIMenuPanel::Quest_OnClick);
    auto& wheel = feature("DailyWheel", "ui/button_orange", Strings::Get("menu.wheel").c_str(), &UIMenuPanel::DailyWheel_OnClick);
    auto& achievements = feature("Achivments", "ui/button_blue", Strings::Get("menu.achievements").c_str(), &UIMenuPanel::Achivment_OnClick);
    auto& daily = feature("DailyChalenge", "ui/button_red", Strings::Get("menu.daily_challenge").c_str(), &UIMenuPanel::DailyChalenge_OnClick);

    // Badges come after the locks, so they draw above the veil. The two wheel badges share one
    // position, as do the two quest badges, so only one of each pair can be seen properly at a
    // time.
    GameObject& wheelTickets = Badge(world, wheel, "TicketBadge", kW, kH);
    GameObject& wheelVideo = Badge(world, wheel, "VideoBadge", kW, kH);
    GameObject& achievementBadge = Badge(world, achievements, "Badge", kW, kH);
    GameObject& questBadge = Badge(world, quests, "Badge", kW, kH);
    GameObject& questVideo = Badge(world, quests, "VideoBadge", kW, kH);

    // Goes on the root once all the parts exist. Storing its address in the slot afterwards brings
    // every listener made above to life at once.
    auto& panel = root.AddComponentWith<UIMenuPanel>([&](UIMenuPanel& m) {
        m.LevelButton = &level;
        m.LevelText = levelText;
        m.DailyWheelButton = &wheel;
        m.DailyWheelAvailableAlert = &wheelTickets;
        m.DailyAvailableVideoAlert = &wheelVideo;
        m.AchivmentsAlert = &achievementBadge;
        m.DailyQuestAvailable = &questBadge;
        m.DailyQuestVideoAvailable = &questVideo;
        m.AchivmentButton = &achievements;
        m.DailyChalengeButton = &daily;
        m.LevelsButton = &levels;
        m.QuestButton = &quests;
        m.UpdateButton = &update;
        m.SettingButton = &setting;
        m.CustomizeButton = &customize;
    });
    *slot = &panel;
    return panel;
}
