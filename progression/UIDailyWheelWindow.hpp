#pragma once
#include <array>

#include "engine/Event.hpp"
#include "engine/Math.hpp"
#include "engine/Object.hpp"
#include "engine/Routine.hpp"
#include "engine/Singleton.hpp"
#include "engine/TextStyle.hpp"
#include "ui/UIPanel.hpp"

struct DailyGift;
class ScreenNodes;
class UIButton;
namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

// One of the eight segments: its slice of colour, the gift's picture and amount,
// and a glow behind the big ones.
class UIFurtuneWheelPart : public engine::Behaviour {
public:
    engine::ui::Image* Slice = nullptr;
    engine::ui::Image* Icon = nullptr;
    engine::ui::Text* Amount = nullptr;
    engine::GameObject* BestAwardBG = nullptr;
    // Scene setting: the odd segments' colour (the even ones are white).
    engine::Color SecondColor{140, 200, 255, 255};

    // Gifts above this amount get the glow.
    static constexpr int kBestAward = 500;

    void Bind(ScreenNodes& nodes);
    void SetData(const DailyGift& gift, int index);
};

// The lucky wheel: eight gifts on a wheel that turns for a ticket or a rewarded
// video (three a day) and stops on the segment the draw chose.
class UIDailyWheelWindow : public UIPanel, public engine::Singleton<UIDailyWheelWindow> {
public:
    static constexpr int kExtraTurns = 5;
    // Game seconds the wheel turns, slowing to a stop.
    static constexpr double kSpinTime = 4.0;
    // The angle at which segment index points at the arrow above the wheel.
    static float RestAngle(int index) { return 22.5f + 45.0f * static_cast<float>(index); }

    engine::GameObject* VideoLayout = nullptr;
    engine::ui::Text* VideoAmountText = nullptr;
    engine::GameObject* Wheel = nullptr;
    UIButton* TicketButton = nullptr;
    UIButton* VideoButton = nullptr;
    engine::ui::Text* TicketAmount = nullptr;
    std::array<UIFurtuneWheelPart*, 8> Parts{};

    void Bind(ScreenNodes& nodes);
    void Refresh();
    void Ticket_OnClick();
    void Video_OnClick();

    bool Spinning() const { return mSpinning; }
    float WheelAngle() const;

protected:
    void OnDisable() override;
    engine::Routine Opening() override;
    engine::Routine Closing() override;

private:
    void StartSpin(bool withTicket);
    engine::Routine Spin(int index);
    void SetWheelAngle(float degrees);

    bool mFilled = false;
    bool mSpinning = false;
    engine::Subscription mAdAvailable;
    engine::Subscription mTickets;
};
