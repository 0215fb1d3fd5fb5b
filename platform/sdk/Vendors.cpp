#include "platform/sdk/Vendors.hpp"

#include "platform/sdk/Adivery.hpp"
#include "platform/sdk/TapsellPlus.hpp"

namespace sdk {

namespace {
std::shared_ptr<ITapsellPlus> gTapsellPlus;
std::shared_ptr<IAdivery> gAdivery;
}  // namespace

void Vendors::InstallAds(std::shared_ptr<ITapsellPlus> tapsellPlus, std::shared_ptr<IAdivery> adivery) {
    gTapsellPlus = std::move(tapsellPlus);
    gAdivery = std::move(adivery);
}

void Vendors::Reset() { InstallAds(nullptr, nullptr); }
ITapsellPlus* Vendors::TapsellPlus() { return gTapsellPlus.get(); }
IAdivery* Vendors::Adivery() { return gAdivery.get(); }

}  // namespace sdk
