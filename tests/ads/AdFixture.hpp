/*
 * Gives ad tests a world with an AdManager, its adapters and two simulated networks that answer
 * within fractions of a second. A test calls Build first, then Prepare to load a zone, and drives
 * time with StepSeconds. The pointers ads and house belong to the world, so a test that rebuilds
 * the world must call Build again before using them.
 */
#pragma once
#include <memory>

#include "ads/AdManager.hpp"
#include "ads/AdiveryControler.hpp"
#include "ads/BrimoxAdsControler.hpp"
#include "ads/DummyControler.hpp"
#include "ads/TapsellPlusControler.hpp"
#include "platform/sdk/Vendors.hpp"
#include "platform/sim/SimAdClients.hpp"
#include "tests/support/WorldFixture.hpp"

namespace testsupport {

// The ad manager with its four adapters over the simulated networks, in a
// world of its own; quick networks so tests watch many videos.
class AdTest : public WorldTest {
protected:
    // The waits in the tests rest on these times: Prepare steps 0.2 seconds, four times the delay.
    // The fixed seed keeps runs repeatable.
    static sim::AdSimSettings Quick() {
        sim::AdSimSettings s;
        s.delay = 0.05;
        s.video = 0.2;
        s.interstitial = 0.1;
        s.seed = 7;
        return s;
    }
    void Build(sim::AdSimSettings settings = Quick(), AdPlatform platform = AdPlatform::AndroidOnly,
               std::string server = "file:///nonexistent/") {
        tapsell = std::make_shared<sim::SimTapsellPlus>(settings, std::filesystem::path());
        adivery = std::make_shared<sim::SimAdivery>(settings, std::filesystem::path());
        // Installed before the adapters are created, so the simulated clients are in place when
        // those start.
        sdk::Vendors::InstallAds(tapsell, adivery);
        auto& object = world().CreateObject("AdManager");
        world().CreateObject("TapsellPlus", &object).AddComponent<TapsellPlusControler>();
        world().CreateObject("Adivery", &object).AddComponent<AdiveryControler>();
        house = &world().CreateObject("Brimox", &object).AddComponentWith<BrimoxAdsControler>([&](BrimoxAdsControler& b) {
            b.ServerBaseURL = server;
            b.PackageId = "com.brimox.doranik";
        });
        world().CreateObject("Dummy", &object).AddComponent<DummyControler>();
        ads = &object.AddComponentWith<AdManager>([&](AdManager& m) { m.RunningPlatform = platform; });
        // Lets the new components start before the test body goes on.
        StepSeconds(0.3);
    }
    // Asks for the zone and waits for the networks' answers.
    void Prepare(AdZoneType zone) {
        AdManager::PrepareAdd(zone);
        StepSeconds(0.2);
    }
    void TearDown() override {
        // The world is taken down first, while the clients its adapters work with are still
        // installed.
        WorldTest::TearDown();
        sdk::Vendors::Reset();
    }

    std::shared_ptr<sim::SimTapsellPlus> tapsell;
    std::shared_ptr<sim::SimAdivery> adivery;
    AdManager* ads = nullptr;
    BrimoxAdsControler* house = nullptr;
};

}  // namespace testsupport
