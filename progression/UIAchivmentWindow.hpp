#pragma once
#include <array>
#include <functional>
#include <vector>

#include "engine/Event.hpp"
#include "engine/Object.hpp"
#include "engine/Routine.hpp"
#include "engine/Singleton.hpp"
#include "ui/UIPanel.hpp"

class Achivment;
class ScreenNodes;
class UIButton;
namespace engine::ui {
class Image;
class RectTransform;
class ScrollRect;
class Text;
}  // namespace engine::ui

// One achievement on its panel: title, what to do, how far, the coins of the
// current phase and the marks of the phases claimed.
class UIAchivmentCard : public engine::Behaviour {
public:
    engine::ui::Image* Icon = nullptr;
    engine::ui::Text* TitleText = nullptr;
    engine::GameObject* ProgressSlider = nullptr;
    engine::ui::Image* ProgressFill = nullptr;
    engine::ui::Text* DescriptionText = nullptr;
    engine::ui::Text* RewardText = nullptr;
    engine::ui::Text* ProgressNumber = nullptr;
    engine::GameObject* ClaimButton = nullptr;
    engine::GameObject* CompleteLayout = nullptr;
    std::array<engine::GameObject*, 3> Stars{};

    void Bind(ScreenNodes& nodes);
    void SetData(Achivment* achivment);
    void Refresh();
    void Claim_OnClick();
    Achivment* achivment() const { return mAchivment; }

private:
    Achivment* mAchivment = nullptr;
};

// The achievements panel: every achievement as a card, the unfinished ones
// from the most advanced down, then the completed ones.
class UIAchivmentWindow : public UIPanel, public engine::Singleton<UIAchivmentWindow> {
public:
    float mCardHeight = 320.0f;
    float Spacing = 24.0f;
    float TopInset = 20.0f;
    engine::ui::ScrollRect* List = nullptr;
    engine::ui::RectTransform* ContentParent = nullptr;
    std::function<engine::GameObject*(engine::GameObject& parent)> MakeCard;

    void Bind(ScreenNodes& nodes);
    void Refresh(bool withAnimation);
    // The cards in the order they stand in the list, top first.
    std::vector<UIAchivmentCard*> ShownOrder() const;

protected:
    engine::Routine Opening() override;
    engine::Routine Closing() override;

private:
    void Init();
    engine::Routine Showing(bool withAnimation);

    bool IsInit = false;
    std::vector<UIAchivmentCard*> mItems;
    std::vector<Achivment*> mOrder;
    engine::Subscription mClaimed;
};
