/*
 * Picks the backdrop for the current panel and tints the menu scenery by the hour. A panel change
 * reaches Apply, which switches the backdrops on or off. Enabling the menu one reads the local
 * clock and passes the result to its items, and Update does so again when day or night turns.
 * SetTime puts a fixed choice in place of the clock.
 */
#include "presentation/BackGround.hpp"

#include "engine/World.hpp"
#include "engine/ui/Animator.hpp"
#include "engine/ui/Components.hpp"
#include "engine/ui/UiTree.hpp"
#include "ui/GUIManager.hpp"
#include "ui/ScreenNodes.hpp"

void BackGround::Shake() {
    if (!mAnimator) mAnimator = gameObject().GetComponent<engine::ui::Animator>();
    if (mAnimator) mAnimator->SetTrigger("shake");
}

void BGItem::Show(bool show, bool isNight) {
    if (!mIsInit) {
        mIsInit = true;
        mSprite = gameObject().GetComponent<engine::ui::Image>();
    }
    // The second test compares two booleans: an OnlyDay item gives false == true at night and is
    // hidden, false == false by day and is shown.
    const bool allowed = ShowTime == TimeShow::DayAndNight || (ShowTime == TimeShow::OnlyNight) == isNight;
    gameObject().SetActive(show && allowed);
    if (mSprite) mSprite->color = isNight ? NightColor : DayColor;
}

bool MenuBackGround::IsNightAt(std::int64_t localEpochSeconds) {
    std::int64_t secondOfDay = localEpochSeconds % 86400;
    if (secondOfDay < 0) secondOfDay += 86400;  // a clock set before 1970 still has hours
    const std::int64_t hour = secondOfDay / 3600;
    return hour >= 18 || hour < 6;
}

std::int64_t MenuBackGround::NextTurnAfter(std::int64_t localEpochSeconds) {
    std::int64_t secondOfDay = localEpochSeconds % 86400;
    if (secondOfDay < 0) secondOfDay += 86400;
    // Local midnight, also before 1970: for -3600 the second of day is 82800, the day starts at
    // -86400 and the next turn is 21600. The strict tests below make exactly 06:00 answer 18:00,
    // not itself.
    const std::int64_t dayStart = localEpochSeconds - secondOfDay;
    if (secondOfDay < 6 * 3600) return dayStart + 6 * 3600;
    if (secondOfDay < 18 * 3600) return dayStart + 18 * 3600;
    return dayStart + 86400 + 6 * 3600;
}

void MenuBackGround::Update() {
    if (mIsSeted) return;
    const std::int64_t now = world().LocalNow();
    if (const bool night = IsNightAt(now); night != mIsNight) {
        mIsNight = night;
        for (auto* item : mItems) item->Show(true, mIsNight);
    }
    world().WantFrameAtLocalTime(NextTurnAfter(now));
}

void MenuBackGround::Init() {
    mIsInit = true;
    mItems.clear();
    engine::ui::FindAllInChildren(gameObject(), mItems);
}

void MenuBackGround::OnEnable() {
    if (!mIsInit) Init();
    // The hour may have turned while the backdrop was hidden, so it is read again unless SetTime
    // has fixed it.
    if (!mIsSeted) mIsNight = IsNightAt(world().LocalNow());
    for (auto* item : mItems) item->Show(true, mIsNight);
}

void MenuBackGround::OnDisable() {
    for (auto* item : mItems) item->Show(false, mIsNight);
}

void MenuBackGround::SetTime(bool isNight) {
    mIsSeted = true;
    mIsNight = isNight;
    if (!mIsInit) Init();
    // While hidden only the flags change; OnEnable shows the items with this value later.
    if (gameObject().activeInHierarchy()) {
        for (auto* item : mItems) item->Show(true, mIsNight);
    }
}

void BackGroundManager::Start() {
    mPanelChanged = GUIManager::OnPanelChanged.Subscribe([this](Panels, Panels current) { Apply(current); });
    auto* gui = GUIManager::Instance();
    // Applied once here so the backdrops match the open panel without waiting for a change; with
    // no manager, Menu is assumed.
    Apply(gui ? gui->CurrentPanel() : Panels::Menu);
}

// A panel named in none of these tests turns all four off.
void BackGroundManager::Apply(Panels current) {
    auto set = [](BackGround* bg, bool on) {
        if (bg) bg->SetEnable(on);
    };
    set(MenuBackground, current == Panels::Menu || current == Panels::StageMenu);
    set(DailyFortunBG, current == Panels::DailyReward || current == Panels::DailyWheel);
    set(AchivmentsBG,
        current == Panels::DailyChalenges || current == Panels::DailyQuests || current == Panels::Achivments);
    set(OthersBG, current == Panels::Game);
}

void BackGroundManager::Bind(ScreenNodes& nodes) {
    MenuBackground = nodes.Get<MenuBackGround>("MenuBackground");
    DailyFortunBG = nodes.Get<BackGround>("DailyFortunBG");
    AchivmentsBG = nodes.Get<BackGround>("AchivmentsBG");
    OthersBG = nodes.Get<BackGround>("OthersBG");
}

void BackGround::Bind(ScreenNodes& nodes) { nodes.Setting("Name", Name); }

void BGItem::Bind(ScreenNodes& nodes) {
    nodes.Setting("ShowTime", ShowTime,
                  {{"DayAndNight", TimeShow::DayAndNight}, {"OnlyNight", TimeShow::OnlyNight}, {"OnlyDay", TimeShow::OnlyDay}});
    nodes.Setting("DayColor", DayColor);
    nodes.Setting("NightColor", NightColor);
}
