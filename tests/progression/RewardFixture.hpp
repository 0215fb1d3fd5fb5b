/*
 * Assembles by hand the few objects that rewards act on and keeps plain pointers to them for the
 * tests. The constructor calls Build, so a test body finds a loaded world from its first line.
 * Each later Build points the members at new objects, so a pointer or reference a test took before
 * Restart must not be used after it.
 */
#pragma once
#include <memory>
#include <vector>

#include "core/GameManager.hpp"
#include "core/GamePlayManager.hpp"
#include "core/NormalLevel.hpp"
#include "core/PerkHint.hpp"
#include "core/PerkManager.hpp"
#include "core/PerkShuffle.hpp"
#include "core/PerkUndo.hpp"
#include "persistence/DataStore.hpp"
#include "persistence/Player.hpp"
#include "progression/ProgressGiftManager.hpp"
#include "tests/support/WorldFixture.hpp"

namespace testsupport {

// The managers rewards reach, with the chest manager registered in the store
// as the start-up scene has it. Build() again after RebuildWorld() is a restart.
class RewardTest : public WorldTest {
protected:
    RewardTest() { Build(); }

    // The chests of the next Build(), or of the first when set before it.
    void Build(std::vector<ProgressGift> gifts = {ProgressGift(15, RewardType::Coin, 100),
                                                  ProgressGift(20, RewardType::Hint, 2),
                                                  ProgressGift(20, RewardType::Shuffle, 1)}) {
        auto& w = world();
        auto& storeObject = w.CreateObject("DataStore");
        auto& playerObject = w.CreateObject("Player");
        auto& perkObject = w.CreateObject("PerkManager");
        auto& giftObject = w.CreateObject("ProgressGiftManager");
        // The three objects exist before the store lists them, but still without their components.
        // Those are added below, ahead of the Step in which the store loads them.
        store = &storeObject.AddComponentWith<DataStore>([&](DataStore& s) {
            s.Nodes = {DataClientInfo(&playerObject), DataClientInfo(&perkObject), DataClientInfo(&giftObject)};
        });
        player = &playerObject.AddComponent<Player>();
        // Every perk starts with zero charges, so what Charges returns after a claim is exactly
        // what the reward gave.
        perks = &perkObject.AddComponentWith<PerkManager>([](PerkManager& m) {
            m.PerksData = {PerkData{PerksType::Hint, "perk_hint", 100, 2.0f, 5, SecureInt::Zero},
                           PerkData{PerksType::Shuffle, "perk_shuffle", 100, 2.0f, 5, SecureInt::Zero},
                           PerkData{PerksType::Undo, "perk_undo", 100, 2.0f, 5, SecureInt::Zero}};
        });
        w.CreateObject("Hint", &perkObject).AddComponent<PerkHint>();
        w.CreateObject("Shuffle", &perkObject).AddComponent<PerkShuffle>();
        w.CreateObject("Undo", &perkObject).AddComponent<PerkUndo>();
        // The list is moved into the manager, so gifts must not be read after this point.
        gifts_ = &giftObject.AddComponentWith<ProgressGiftManager>([&](ProgressGiftManager& m) {
            m.UseDefaultPictures();
            m.GiftsOfStage = std::move(gifts);
        });
        game = &w.CreateObject("GameManager").AddComponent<GameManager>();
        play = &w.CreateObject("GamePlayManager").AddComponent<GamePlayManager>();
        Step();  // the load pass
    }

    // An empty list gives a game without chests. A test that must start from nothing deletes the
    // preferences first, as RewardClaim does for each of its cases.
    void Restart(std::vector<ProgressGift> gifts) {
        RebuildWorld();
        Build(std::move(gifts));
    }

    // Gives -1 when no perk of that type is set up, which keeps a missing perk apart from one with
    // 0 charges.
    int Charges(PerksType type) const {
        for (const auto& d : perks->PerksData) {
            if (d.Type == type) return d.ChargeCount();
        }
        return -1;
    }

    // Makes a main level of this number the one just played.
    Level& PlayedLevel(int number) {
        // The play manager is handed only a plain pointer, so the level is also stored in mLevels,
        // which keeps it alive.
        auto level = std::make_shared<NormalLevel>();
        level->SetLevelNumber(number);
        mLevels.push_back(level);
        play->CurrentLevel = level.get();
        return *level;
    }

    DataStore* store = nullptr;
    Player* player = nullptr;
    PerkManager* perks = nullptr;
    ProgressGiftManager* gifts_ = nullptr;
    GameManager* game = nullptr;
    GamePlayManager* play = nullptr;

private:
    // Grows with each PlayedLevel call and is never trimmed, so levels returned earlier stay valid
    // as long as the fixture.
    std::vector<std::shared_ptr<NormalLevel>> mLevels;
};

}  // namespace testsupport
