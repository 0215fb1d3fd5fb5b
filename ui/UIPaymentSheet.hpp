#pragma once
#include <functional>
#include <string>

#include "engine/Object.hpp"

class ScreenNodes;

namespace engine::ui {
class Text;
}

// The simulated market's payment sheet (content/screens/PaymentSheet.json). It
// is the market's screen, not the game's: it answers once, pay or cancel, and
// hides; a second tap in the same frame changes nothing.
class UIPaymentSheet : public engine::Behaviour {
public:
    void Bind(ScreenNodes& nodes);
    void Show(const std::string& market, const std::string& product, const std::string& price,
              std::function<void(bool paid)> answer);

private:
    void Choose(bool paid);

    engine::ui::Text* mMarket = nullptr;
    engine::ui::Text* mProduct = nullptr;
    engine::ui::Text* mPrice = nullptr;
    std::function<void(bool)> mAnswer;
};
