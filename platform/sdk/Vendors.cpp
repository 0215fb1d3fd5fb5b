/*
 * Keeps the vendor clients in shared pointers private to this file: the install calls hand them in
 * and the getters lend them out as raw pointers. A getter returns null before its client is
 * installed and after Reset, so callers must check.
 */
#include "platform/sdk/Vendors.hpp"

#include "platform/sdk/Adivery.hpp"
#include "platform/sdk/Analytics.hpp"
#include "platform/sdk/Notifications.hpp"
#include "platform/sdk/TapsellPlus.hpp"

namespace sdk {

namespace {
std::shared_ptr<ITapsellPlus> gTapsellPlus;
std::shared_ptr<IAdivery> gAdivery;
std::shared_ptr<IGameAnalytics> gGameAnalytics;
std::shared_ptr<IAppMetrica> gAppMetrica;
std::shared_ptr<INotificationCenter> gNotifications;
}  // namespace

void Vendors::InstallAds(std::shared_ptr<ITapsellPlus> tapsellPlus, std::shared_ptr<IAdivery> adivery) {
    // Replaces both ad clients at once; passing null for one removes it.
    gTapsellPlus = std::move(tapsellPlus);
    gAdivery = std::move(adivery);
}

void Vendors::Reset() {
    // Dropping a client destroys it unless someone else shares it, so pointers taken from the
    // getters earlier must not be used afterwards.
    InstallAds(nullptr, nullptr);
    InstallAnalytics(nullptr, nullptr);
    InstallNotifications(nullptr);
}
ITapsellPlus* Vendors::TapsellPlus() { return gTapsellPlus.get(); }
IAdivery* Vendors::Adivery() { return gAdivery.get(); }

void Vendors::InstallAnalytics(std::shared_ptr<IGameAnalytics> gameAnalytics, std::shared_ptr<IAppMetrica> appMetrica) {
    gGameAnalytics = std::move(gameAnalytics);
    gAppMetrica = std::move(appMetrica);
}
IGameAnalytics* Vendors::GameAnalytics() { return gGameAnalytics.get(); }
IAppMetrica* Vendors::AppMetrica() { return gAppMetrica.get(); }

void Vendors::InstallNotifications(std::shared_ptr<INotificationCenter> center) { gNotifications = std::move(center); }
INotificationCenter* Vendors::Notifications() { return gNotifications.get(); }

}  // namespace sdk
