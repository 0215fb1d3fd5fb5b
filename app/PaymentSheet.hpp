#pragma once
#include "engine/World.hpp"
#include "platform/sim/SimMarket.hpp"

namespace screens {

// The simulated market's payment sheet, drawn over everything: the market,
// the product, its price as the market writes it, pay and cancel. The sheet
// is the market's, not the game's; on a phone the market app draws it.
sim::SheetPresenter PaymentSheetPresenter(engine::World& world);

// Names of the sheet's nodes, for taps in tests and scripted starts.
inline constexpr const char* kPaymentSheet = "PaymentSheet";
inline constexpr const char* kPaymentSheetPay = "PaymentSheet/Sheet/Pay";
inline constexpr const char* kPaymentSheetCancel = "PaymentSheet/Sheet/Cancel";

}  // namespace screens
