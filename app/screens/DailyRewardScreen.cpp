/*
 * Builds the daily reward panel: a dimmed backdrop, a titled frame, seven day cards and a claim
 * button. DayCard creates each card and returns pointers to its changeable parts, which are
 * collected in day order and handed to UIDailyReward. The claim button is wired before that
 * component exists, so its listener reaches the component through a shared slot.
 */
#include "app/screens/DailyRewardScreen.hpp"

#include <memory>

#include "app/screens/ScreenKit.hpp"
#include "progression/UIDailyReward.hpp"

using engine::Color;
using engine::GameObject;
using engine::World;
using namespace engine::ui;
using namespace screens;

namespace {

constexpr float kCardWidth = 280.0f;
constexpr float kCardHeight = 330.0f;

// The returned record only points at nodes and components in the tree, which keeps them. The texts
// are left unset here, and their pointers are handed on.
UIDailyRewardDay DayCard(World& world, GameObject& parent, int index, float x, float y, float w) {
    UIDailyRewardDay day;
    GameObject& card = Centered(world, ("Day" + std::to_string(index + 1)).c_str(), parent, x, y, w, kCardHeight);
    Picture(card, "ui/panel_inner");
    day.Root = &card;
    GameObject& selected = Stretched(world, "Selected", card);
    // The overlays and the icon do not take raycasts, so they cannot catch a tap meant for what
    // lies beneath.
    Picture(selected, "ui/panel_window", Color{255, 236, 160, 255}).raycastTarget = false;
    day.Selected = &selected;
    GameObject& title = Centered(world, "Title", card, 0, -120, w - 20, 70);
    day.Title = &title.AddComponentWith<Text>([](Text& t) {
        t.style.fontSize = 44.0f;
        t.style.color = kInk;
        t.style.bold = true;
    });
    GameObject& icon = Centered(world, "Icon", card, 0, 0, 150, 150);
    day.Icon = &Picture(icon, "ui/coin");
    day.Icon->raycastTarget = false;
    GameObject& amount = Centered(world, "Amount", card, 0, 115, w - 20, 70);
    day.Amount = &amount.AddComponentWith<Text>([](Text& t) {
        t.style.fontSize = 48.0f;
        t.style.color = kInk;
        t.style.bold = true;
        // Keeps the amount reading left to right, whatever the direction of the other texts.
        t.style.rightToLeft = false;
    });
    GameObject& taken = Stretched(world, "Taken", card);
    Picture(taken, "", Color{40, 24, 70, 150}).raycastTarget = false;
    Picture(Centered(world, "Done", taken, 0, 0, 140, 140), "ui/level_passed").raycastTarget = false;
    day.Taken = &taken;
    return day;
}

}  // namespace

UIDailyReward& BuildDailyRewardPanel(World& world, GameObject& panels) {
    GameObject& root = Stretched(world, "DailyReward", panels);
    Picture(root, "", Color{20, 10, 40, 170});
    GameObject& frame = Centered(world, "Frame", root, 0, 40, 1000, 1420);
    Picture(frame, "ui/panel_window");
    GameObject& header = Centered(world, "Header", frame, 0, -640, 720, 150);
    Picture(header, "ui/panel_header");
    Label(world, header, Strings::Get("daily_reward.title"), 64, kWhite).style.bold = true;

    GameObject& grid = Centered(world, "Days", frame, 0, 20, 960, 1100);
    std::vector<UIDailyRewardDay> days;
    // Read from the right: day 1 is the top right card, day 7 the wide card at the bottom.
    for (int i = 0; i < 6; ++i) {
        // Index 0 lands at x 300, y -380 and index 5 at x -300, y -20. The steps of 300 and 360
        // leave gaps of 20 between columns and 30 between rows.
        const float x = 300.0f - 300.0f * static_cast<float>(i % 3);
        const float y = -380.0f + 360.0f * static_cast<float>(i / 3);
        days.push_back(DayCard(world, grid, i, x, y, kCardWidth));
    }
    // The width of 880 equals three cards of 280 plus two gaps of 20, and y 340 continues the row
    // step of 360.
    days.push_back(DayCard(world, grid, 6, 0, 340, 880));

    GameObject& claim = Centered(world, "Claim", frame, 0, 620, 520, 150);
    Picture(claim, "ui/button_green");
    Label(world, claim, Strings::Get("daily_reward.claim"), 64, kWhite).style.bold = true;
    // The listener shares ownership of this slot, so it outlives the function. Until the slot is
    // filled at the end, a click finds null and does nothing.
    auto slot = std::make_shared<UIDailyReward*>(nullptr);
    claim.AddComponent<Button>().AddListener([slot] {
        if (*slot) (*slot)->Claim_OnClick();
    });
    auto& panel = root.AddComponentWith<UIDailyReward>([&](UIDailyReward& p) {
        p.ClaimButton = &claim;
        p.Days = std::move(days);
    });
    *slot = &panel;
    return panel;
}
