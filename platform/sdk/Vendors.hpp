#pragma once
#include <memory>

namespace sdk {

class ITapsellPlus;
class IAdivery;
class IGameAnalytics;
class IAppMetrica;
class INotificationCenter;

// The vendor clients of this build, installed by the composition root before
// the adapters wake; an adapter whose client is missing stays unready.
class Vendors {
public:
    static void InstallAds(std::shared_ptr<ITapsellPlus> tapsellPlus, std::shared_ptr<IAdivery> adivery);
    static void Reset();
    static ITapsellPlus* TapsellPlus();
    static IAdivery* Adivery();

    static void InstallAnalytics(std::shared_ptr<IGameAnalytics> gameAnalytics, std::shared_ptr<IAppMetrica> appMetrica);
    static IGameAnalytics* GameAnalytics();
    static IAppMetrica* AppMetrica();
    static void InstallNotifications(std::shared_ptr<INotificationCenter> center);
    static INotificationCenter* Notifications();
};

}  // namespace sdk
