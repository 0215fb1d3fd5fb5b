#pragma once
#include <string>
#include <vector>

#include "engine/Event.hpp"
#include "engine/Object.hpp"
#include "engine/TextStyle.hpp"

class ScreenNodes;

namespace engine::ui {
class Animator;
class Image;
}  // namespace engine::ui
enum class Panels;

enum class TimeShow { DayAndNight = 0, OnlyNight = 1, OnlyDay = 2 };

// A backdrop behind the panels.
class BackGround : public engine::Behaviour {
public:
    void Bind(ScreenNodes& nodes);
    std::string Name;
    void SetEnable(bool active) { gameObject().SetActive(active); }
    void Shake();

private:
    engine::ui::Animator* mAnimator = nullptr;
};

// One piece of the menu scenery, tinted or hidden by the time of day.
class BGItem : public engine::Behaviour {
public:
    void Bind(ScreenNodes& nodes);
    TimeShow ShowTime = TimeShow::DayAndNight;
    engine::Color DayColor{};
    engine::Color NightColor{};

    void Show(bool show, bool isNight);

private:
    engine::ui::Image* mSprite = nullptr;
    bool mIsInit = false;
};

// The menu's backdrop: night from 18:00 until 05:59 on the device's clock. While
// it is shown it turns at 18:00 and 06:00 (a frame is asked for that moment).
class MenuBackGround : public BackGround {
public:
    static bool IsNightAt(std::int64_t localEpochSeconds);
    // The first local time after this one at which day turns to night or back.
    static std::int64_t NextTurnAfter(std::int64_t localEpochSeconds);
    void SetTime(bool isNight);
    bool isNight() const { return mIsNight; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Init();
    bool mIsNight = false;
    std::vector<BGItem*> mItems;
    bool mIsInit = false;
    bool mIsSeted = false;
};

// Shows exactly one backdrop, chosen by the current panel.
class BackGroundManager : public engine::Behaviour {
public:
    void Bind(ScreenNodes& nodes);
    MenuBackGround* MenuBackground = nullptr;
    BackGround* DailyFortunBG = nullptr;
    BackGround* AchivmentsBG = nullptr;
    BackGround* OthersBG = nullptr;

    void Apply(Panels current);

protected:
    void Start() override;

private:
    engine::Subscription mPanelChanged;
};
