#include "app/PaymentSheet.hpp"

#include <utility>

#include "engine/ui/UiTree.hpp"
#include "ui/ScreenLoader.hpp"
#include "ui/Strings.hpp"
#include "ui/UIPaymentSheet.hpp"

namespace screens {

sim::SheetPresenter PaymentSheetPresenter(engine::World& world) {
    return [&world](const sim::SheetRequest& request, std::function<void(bool paid)> answer) {
        // One sheet for the whole run, over both scenes: the market's screen outlives the game's.
        UIPaymentSheet* sheet = nullptr;
        if (engine::GameObject* built = engine::ui::FindPath(world, kPaymentSheet)) {
            sheet = built->GetComponent<UIPaymentSheet>();
        } else if ((sheet = BuildWith<UIPaymentSheet>(world, "PaymentSheet"))) {
            world.DontDestroyOnLoad(sheet->gameObject());
        }
        if (!sheet) {
            // Without a sheet the player cannot be asked: the market takes it as a cancel.
            answer(false);
            return;
        }
        const std::string market = request.market == "myket" ? Strings::Get("payment.market_myket")
                                                             : Strings::Get("payment.market_bazaar");
        sheet->Show(market, request.title, request.priceText, std::move(answer));
    };
}

}  // namespace screens
