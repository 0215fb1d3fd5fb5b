/*
 * Boots a GameRoot on hand-driven clocks and reads back what the boot left behind: the
 * presentation singletons, the stored quality, the sounds asked for, the order of the live
 * behaviours and the store's data clients. Boot has to run before these are read, and the sound
 * check needs one further world step. The checks go through singletons and preferences as well as
 * the root, so state left by an earlier test could change their results.
 */
#include <gtest/gtest.h>

#include <string>
#include <typeindex>
#include <vector>

#include "ads/AdManager.hpp"
#include "ads/AdiveryControler.hpp"
#include "ads/BrimoxAdsControler.hpp"
#include "ads/DummyControler.hpp"
#include "ads/TapsellPlusControler.hpp"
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
#include "engine/Audio.hpp"
#include "engine/Screen.hpp"
#include "persistence/DataStore.hpp"
#include "persistence/Player.hpp"
#include "persistence/Setting.hpp"
#include "presentation/MusicManager.hpp"
#include "presentation/ResolutionManager.hpp"
#include "presentation/SoundManager.hpp"
#include "platform/sim/SimBazaarBilling.hpp"
#include "platform/sim/SimMyketBilling.hpp"
#include "progression/AchivmentManager.hpp"
#include "progression/CustomizeManager.hpp"
#include "progression/DailyChalengeManager.hpp"
#include "progression/DailyRewardManager.hpp"
#include "progression/DailyWheelManager.hpp"
#include "progression/ProgressGiftManager.hpp"
#include "progression/QuestManager.hpp"
#include "services/Analytics.hpp"
#include "services/NotificationManager.hpp"
#include "services/RateUsManager.hpp"
#include "services/UpdateManager.hpp"
#include "services/VersionControler.hpp"
#include "store/CafeBazarIAP.hpp"
#include "store/IAPManager.hpp"
#include "store/MarketManager.hpp"
#include "store/MyketIAP.hpp"
#include "store/ShopManager.hpp"
#include "store/SpecialOfferManager.hpp"
#include "tests/support/RecordingAudio.hpp"
#include "tests/support/WorldFixture.hpp"

namespace {

// Clears ResolutionManager's static state on both sides of a test: the constructor runs before
// SetUp and the destructor after TearDown, so neither an earlier test's values nor this one's
// reach the next boot.
class GameRootBootTest : public testsupport::WorldTest {
protected:
    GameRootBootTest() { ResolutionManager::ResetStaticState(); }
    ~GameRootBootTest() override { ResolutionManager::ResetStaticState(); }
};

TEST_F(GameRootBootTest, TheBootStartsTheMusicAndAppliesTheGraphicsLevel) {
    // The raw pointer is taken before the move because Install receives ownership; it can be read
    // for as long as the recorder stays installed. Installing ahead of Boot lets the recorder
    // catch the first sound.
    auto owned = std::make_unique<testsupport::RecordingAudio>();
    auto* audio = owned.get();
    engine::Audio::Install(std::move(owned));
    engine::Screen::SetScreenSize(1080, 2340);

    GameRoot root(clock, wallClock);
    root.Boot();
    ASSERT_NE(SoundManager::Instance(), nullptr);
    ASSERT_NE(MusicManager::Instance(), nullptr);
    ASSERT_NE(ResolutionManager::Instance(), nullptr);
    EXPECT_EQ(engine::Screen::renderWidth(), 1080);
    // The -1 default tells a missing key from a stored 0, so this passes only if the key holds 0.
    EXPECT_EQ(prefs().GetInt("Quality", -1), 0);

    clock.Advance(1.0 / 60.0);
    root.world().Step();
    // front() on an empty vector is undefined, so an empty recording has to end the test here.
    ASSERT_FALSE(audio->played.empty());
    EXPECT_EQ(audio->played.front(),
              testsupport::RecordingAudio::Played(engine::AudioChannel::Music, "music/MenuMusic"));
    // The settings' volumes reached the two channels.
    EXPECT_FLOAT_EQ(audio->ChannelVolumeDb(engine::AudioChannel::Music), -2.0f);
    // 0 dB leaves a signal as it is, while the -2 dB above is about 0.79 of its amplitude.
    EXPECT_FLOAT_EQ(audio->ChannelVolumeDb(engine::AudioChannel::Effects), 0.0f);
}

// The managers start in the order they were added, and the game relies on
// it: the store's load pass before every reader of saved state, the players
// before the settings that start the music, the catalogue before the
// game-start event. This is that order, read from the live behaviours.
TEST_F(GameRootBootTest, ManagersStartInTheDocumentedOrderAndTheDataClientsAreTheStoresNodes) {
    GameRoot root(clock, wallClock);
    root.Boot();

    // Compared index by index: a manager inserted after Player shifts every later entry, so a
    // change to the boot order has to be made in this list at the same position.
    const std::vector<std::type_index> expected = {
        typeid(DataStore),      typeid(Player),          typeid(SoundManager),        typeid(MusicManager),
        typeid(Setting),        typeid(ResolutionManager), typeid(LevelManager),      typeid(DeckData),
        typeid(DeckManager),    typeid(PerkManager),     typeid(PerkHint),            typeid(PerkShuffle),
        typeid(PerkUndo),       typeid(TutorialSaveManager), typeid(QuestManager),    typeid(AchivmentManager),
        typeid(sim::SimBazaarBilling), typeid(sim::SimMyketBilling), typeid(MarketManager), typeid(IAPManager),
        typeid(CafeBazarIAP),   typeid(MyketIAP),        typeid(ShopManager),         typeid(SpecialOfferManager),
        typeid(VersionControler), typeid(UpdateManager), typeid(Analytics),           typeid(RateUsManager),
        typeid(NotificationManager), typeid(GameManager),    typeid(GamePlayManager), typeid(BlockSignData),       typeid(ProgressGiftManager),
        typeid(DailyChalengeManager), typeid(DailyRewardManager), typeid(DailyWheelManager),
        typeid(TapsellPlusControler), typeid(AdiveryControler), typeid(BrimoxAdsControler), typeid(DummyControler),
        typeid(AdManager), typeid(CustomizeManager),
    };
    const auto& live = root.world().behaviours();
    // More behaviours may follow the listed ones, but fewer would let live[i] run past the end.
    ASSERT_GE(live.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // typeid on the dereferenced pointer gives the object's dynamic type, not the type the
        // container is declared with. EXPECT lets one run report every index out of place.
        EXPECT_EQ(std::type_index(typeid(*live[i])), expected[i]) << "behaviour " << i;
    }

    // Every data client the store loads and saves, each one a live object.
    std::vector<std::string> nodes;
    for (const auto& node : root.dataStore()->Nodes) {
        ASSERT_NE(node.Client(), nullptr) << node.Name();
        nodes.push_back(node.Name());
    }
    // Vector equality checks length and order as well as names. The names run in the same relative
    // order as the start list above.
    const std::vector<std::string> clients = {"Player",          "LevelManager",     "PerkManager",
                                              "TutorialSaveManager", "QuestManager", "AchivmentManager",
                                              "ShopManager",     "SpecialOfferManager", "ProgressGiftManager",
                                              "DailyChalengeManager", "DailyRewardManager", "DailyWheelManager",
                                              "CustomizeManager"};
    EXPECT_EQ(nodes, clients);
}

}  // namespace
