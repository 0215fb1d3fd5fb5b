#include <gtest/gtest.h>

#include <string>
#include <typeindex>
#include <vector>

#include "app/GameRoot.hpp"
#include "core/BlockSignData.hpp"
#include "core/DeckData.hpp"
#include "core/DeckManager.hpp"
#include "core/GameManager.hpp"
#include "core/GamePlayManager.hpp"
#include "core/LevelManager.hpp"
#include "core/PerkHint.hpp"
#include "core/PerkManager.hpp"
#include "core/PerkShuffle.hpp"
#include "core/PerkUndo.hpp"
#include "core/TutorialSaveManager.hpp"
#include "persistence/DataStore.hpp"
#include "persistence/Player.hpp"
#include "persistence/Setting.hpp"
#include "presentation/MusicManager.hpp"
#include "presentation/ResolutionManager.hpp"
#include "presentation/SoundManager.hpp"
#include "progression/DailyChalengeManager.hpp"
#include "progression/DailyRewardManager.hpp"
#include "progression/DailyWheelManager.hpp"
#include "progression/ProgressGiftManager.hpp"
#include "tests/support/WorldFixture.hpp"

namespace {

class ManagerTableTest : public testsupport::WorldTest {
protected:
    ManagerTableTest() { ResolutionManager::ResetStaticState(); }
    ~ManagerTableTest() override { ResolutionManager::ResetStaticState(); }
};

// The managers start in the order they were added, and the game relies on
// it: the store's load pass before every reader of saved state, the players
// before the settings that start the music, the catalogue before the
// game-start event. This is that order, read from the live behaviours.
TEST_F(ManagerTableTest, ManagersStartInTheDocumentedOrderAndTheDataClientsAreTheStoresNodes) {
    GameRoot root(clock, wallClock);
    root.Boot();

    const std::vector<std::type_index> expected = {
        typeid(DataStore),      typeid(Player),          typeid(SoundManager),        typeid(MusicManager),
        typeid(Setting),        typeid(ResolutionManager), typeid(LevelManager),      typeid(DeckData),
        typeid(DeckManager),    typeid(PerkManager),     typeid(PerkHint),            typeid(PerkShuffle),
        typeid(PerkUndo),       typeid(TutorialSaveManager), typeid(GameManager),     typeid(GamePlayManager),
        typeid(BlockSignData),  typeid(ProgressGiftManager), typeid(DailyChalengeManager),
        typeid(DailyRewardManager), typeid(DailyWheelManager),
    };
    const auto& live = root.world().behaviours();
    ASSERT_GE(live.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(std::type_index(typeid(*live[i])), expected[i]) << "behaviour " << i;
    }

    // Every data client the store loads and saves, each one a live object.
    std::vector<std::string> nodes;
    for (const auto& node : root.dataStore()->Nodes) {
        ASSERT_NE(node.Client(), nullptr) << node.Name();
        nodes.push_back(node.Name());
    }
    const std::vector<std::string> clients = {"Player", "LevelManager", "PerkManager", "TutorialSaveManager",
                                              "ProgressGiftManager", "DailyChalengeManager", "DailyRewardManager", "DailyWheelManager"};
    EXPECT_EQ(nodes, clients);
}

}  // namespace
