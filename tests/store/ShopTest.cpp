/*
 * Drives the shop's free gift, the special offers and the catalogue parser by moving a fake wall
 * clock and calling the managers directly. Preferences are written before the game boots, and a
 * second StartStore over the same preferences plays the part of a restart. State that must survive
 * is either saved explicitly first or expected to have been stored by the action itself. The
 * random choices are checked over hundreds of draws, and the catalogue by breaking one valid
 * document in a single place at a time.
 */
#include <gtest/gtest.h>

#include <set>

#include "core/PerkManager.hpp"
#include "persistence/DataStore.hpp"
#include "store/ShopCatalogue.hpp"
#include "store/SpecialOfferManager.hpp"
#include "tests/store/StoreFixture.hpp"
#include "ui/UIHeader.hpp"

namespace {

using testsupport::StoreTest;

class ShopTest : public StoreTest {
protected:
    // The preferences must be in place before StartStore, since the game reads them as it starts.
    // A second Boot in the same test keeps everything else the save holds.
    void Boot(int unlocked) {
        prefs().SetInt("unlock", unlocked);
        prefs().SetInt("play", 4);
        StartStore(Markets::CafeBazaar);
    }
    SpecialOfferManager& offers() { return *SpecialOfferManager::Instance(); }
    // Looked up on each call, because StartStore builds a new GameRoot and a pointer kept from
    // before it must not be used.
    SpeciallOfferIAP* Offer(SpecialType type) { return shop().GetSpecialPackWithType(type); }
};

// The gift is due six hours after the last claim, a fresh install has one
// waiting, a waiting gift is never replaced, and the header's badge says so.
TEST_F(ShopTest, TheFreeGiftComesEverySixHoursAndIsNeverReplaced) {
    Boot(30);
    ASSERT_TRUE(shop().FreeGiftReward().has_value()) << "a fresh install has a gift waiting";
    auto* header = game().FindObjectOfType<UIHeader>(true);
    ASSERT_NE(header, nullptr);
    header->RefreshShopBadges();
    EXPECT_TRUE(header->MarketAlert->activeSelf());
    const Reward waiting = *shop().FreeGiftReward();
    // Twenty checks give a wrongly redrawn gift many chances to show up as another type.
    for (int i = 0; i < 20; ++i) shop().CheckForFreeReward();
    EXPECT_EQ(shop().FreeGiftReward()->TypeOfGift, waiting.TypeOfGift);

    // The claim at 10:00 makes the next gift due at 16:00: at 15:00 there are 3600 seconds left,
    // and at 16:30 the remainder stops at 0 instead of going to -1800.
    wallClock.Set(testsupport::kTestEpoch - 2 * 3600);  // 10:00
    shop().ClaimFreeGift();
    EXPECT_FALSE(shop().FreeGiftReward().has_value());
    EXPECT_FALSE(header->MarketAlert->activeSelf());
    wallClock.Set(testsupport::kTestEpoch + 3 * 3600);  // 15:00
    EXPECT_FLOAT_EQ(shop().RemaningTimeForNextGift(), 3600.0f);
    shop().CheckForFreeReward();
    EXPECT_FALSE(shop().FreeGiftReward().has_value());
    wallClock.Set(testsupport::kTestEpoch + 4 * 3600 + 1800);  // 16:30
    EXPECT_FLOAT_EQ(shop().RemaningTimeForNextGift(), 0.0f);
    shop().CheckForFreeReward();
    EXPECT_TRUE(shop().FreeGiftReward().has_value());
    EXPECT_TRUE(header->MarketAlert->activeSelf());

    // The claim time survives a restart.
    shop().ClaimFreeGift();
    // Without this save the restart would not be certain to find the claim time. The clock stands
    // still meanwhile, so the full six hours remain.
    DataStore::Instance()->SaveDatas();
    StartStore(Markets::CafeBazaar);
    EXPECT_FALSE(shop().FreeGiftReward().has_value());
    EXPECT_FLOAT_EQ(shop().RemaningTimeForNextGift(), 6.0f * 3600.0f);
}

TEST_F(ShopTest, WithThePerksAndTheWheelLockedTheGiftIsAlwaysTwentyCoins) {
    Boot(1);
    for (int i = 0; i < 200; ++i) {
        shop().ClaimFreeGift();
        // Advancing by exactly the interval also checks that the gift is due at the boundary
        // itself, not only after it.
        wallClock.Advance(ShopManager::kFreeGiftInterval);
        shop().CheckForFreeReward();
        ASSERT_TRUE(shop().FreeGiftReward().has_value());
        EXPECT_EQ(shop().FreeGiftReward()->TypeOfGift, RewardType::Coin);
        EXPECT_EQ(shop().FreeGiftReward()->Amount, 20);
    }
    // The same save with more levels unlocked now draws from every kind. Comparing whole sets
    // catches a kind that never comes as well as one that should not.
    Boot(30);
    std::set<RewardType> seen;
    for (int i = 0; i < 400; ++i) {
        shop().ClaimFreeGift();
        wallClock.Advance(ShopManager::kFreeGiftInterval);
        shop().CheckForFreeReward();
        seen.insert(shop().FreeGiftReward()->TypeOfGift);
    }
    EXPECT_EQ(seen, (std::set<RewardType>{RewardType::Coin, RewardType::Hint, RewardType::Shuffle, RewardType::Undo,
                                          RewardType::WheelTicket}));
}

// The starter pack for the levels just after Hint opens, the best offer three
// levels after Shuffle opens (replacing a starter of the same call), a bought
// offer never again, and three days on the clock.
TEST_F(ShopTest, OffersStartForTheirPlayersAndEndAfterThreeDays) {
    Boot(3);
    const int hint = PerkManager::Instance()->GetPerkWithType(PerksType::Hint)->UnlockLevel();
    const int shuffle = PerkManager::Instance()->GetPerkWithType(PerksType::Shuffle)->UnlockLevel();
    // The best offer's level must lie inside the starter window, or the loop below would never
    // meet both offers at the same level.
    ASSERT_GE(shuffle + 3, hint);
    ASSERT_LT(shuffle + 3, hint + SpecialOfferManager::kStarterWindow) << "the catalogue's numbers changed; see below";
    // Runs from one level before the window to the first one after it. If Hint opened at 5 and the
    // window were 4, levels 4 to 9 would be tried and the starter expected at 5 to 8, save where
    // the best offer takes over.
    for (int level = hint - 1; level <= hint + SpecialOfferManager::kStarterWindow; ++level) {
        offers().CheckCurrentSpecialTime();
        // The time passes after the check, so the previous offer is expired but still held when
        // the level is unlocked. OnLevelUnlocked has to drop it itself for the last level to end
        // with no offer.
        wallClock.Advance(4 * 86400);  // whatever ran has run out
        offers().OnLevelUnlocked(level);
        const SpeciallOfferIAP* now = offers().CurrentOffer();
        const bool starter = level >= hint && level < hint + SpecialOfferManager::kStarterWindow;
        if (level == shuffle + 3) {
            EXPECT_EQ(now, Offer(SpecialType::BestOffer)) << level;
        } else {
            EXPECT_EQ(now, starter ? Offer(SpecialType::Starter) : nullptr) << level;
        }
    }
    // A running offer is never replaced; after 72 hours it is gone.
    wallClock.Advance(4 * 86400);
    offers().OnLevelUnlocked(hint);
    ASSERT_EQ(offers().CurrentOffer(), Offer(SpecialType::Starter));
    wallClock.Advance(3600);
    offers().OnLevelUnlocked(hint + 1);
    // Neither another unlocked level inside the window nor the check made at a start may replace
    // the offer or end it an hour in.
    offers().CheckSpecialOffer();
    EXPECT_EQ(offers().CurrentOffer(), Offer(SpecialType::Starter));
    // With the hour already gone this lands on exactly 72 hours. The expired offer stays current
    // until CheckCurrentSpecialTime removes it, which is why it can still be asked for its
    // remaining time.
    wallClock.Advance(SpeciallOfferIAP::kThreeDays - 3600);
    EXPECT_LE(offers().CurrentOffer()->RemainingTime(wallClock.LocalEpochSeconds()), 0.0f);
    offers().CheckCurrentSpecialTime();
    EXPECT_EQ(offers().CurrentOffer(), nullptr);

    // Bought: never again, across a restart too.
    offers().OnLevelUnlocked(hint);
    ASSERT_EQ(offers().CurrentOffer(), Offer(SpecialType::Starter));
    // Raises the consumed event directly, with no market involved, to test only what the offers do
    // with it.
    IAPManager::OnIapConsumed.Invoke(IAPPurchesInfo("offer_starter", IAPType::Consumable, PurchaseState::Purchased, "tok-starter"));
    EXPECT_EQ(offers().CurrentOffer(), nullptr);
    EXPECT_TRUE(Offer(SpecialType::Starter)->Consumed);
    // The test does not save first, so the bought mark must have been stored without its help.
    StartStore(Markets::CafeBazaar);
    EXPECT_TRUE(Offer(SpecialType::Starter)->Consumed);
    // Rules out a running time as the reason that no offer starts; only the purchase is left to
    // prevent it.
    wallClock.Advance(4 * 86400);
    offers().OnLevelUnlocked(hint);
    EXPECT_EQ(offers().CurrentOffer(), nullptr);
}

TEST_F(ShopTest, ARunningOfferSurvivesARestartAndAKeyNoLongerSoldDoesNot) {
    Boot(3);
    const int hint = PerkManager::Instance()->GetPerkWithType(PerksType::Hint)->UnlockLevel();
    offers().OnLevelUnlocked(hint);
    ASSERT_NE(offers().CurrentOffer(), nullptr);
    // Copied as a number, since the offer itself belongs to the game that the restart destroys.
    // The hour added below would expose an offer that was started anew.
    const std::int64_t started = offers().CurrentOffer()->StartTime();
    DataStore::Instance()->SaveDatas();
    wallClock.Advance(3600);
    StartStore(Markets::CafeBazaar);
    ASSERT_EQ(offers().CurrentOffer(), Offer(SpecialType::Starter));
    EXPECT_EQ(offers().CurrentOffer()->StartTime(), started);

    // Puts a key the catalogue does not have where the running offer's key is stored; the start
    // must cope with it and run no offer.
    prefs().SetString("SpecialKey", "offer_withdrawn");
    StartStore(Markets::CafeBazaar);
    EXPECT_EQ(offers().CurrentOffer(), nullptr);
}

// The best offer at a game start, for a player at level 150 who spent 60000
// toman, holds 4 charges and has Shuffle: about half the starts.
TEST_F(ShopTest, TheBestOfferComesOnAboutHalfTheStartsOfAKeenPlayer) {
    prefs().SetFloat("SpendedToomaan", 60000.0f);
    Boot(150);
    for (PerksType t : {PerksType::Hint, PerksType::Shuffle, PerksType::Undo}) {
        // Only Hint gets charges, so the total is exactly 4.
        PerkManager::Instance()->GetPerkWithType(t)->Data()->SetChargeCount(t == PerksType::Hint ? 4 : 0);
    }
    int best = 0;
    constexpr int kStarts = 400;
    for (int i = 0; i < kStarts; ++i) {
        // Four days outlast any three-day offer, so each round draws without one already running.
        wallClock.Advance(4 * 86400);
        offers().CheckSpecialOffer();
        best += offers().CurrentOffer() == Offer(SpecialType::BestOffer);
    }
    // The bounds are 140 and 260 of 400 starts. Around an even chance the standard deviation is
    // 10, so a fair draw practically never leaves them.
    EXPECT_GT(best, kStarts * 35 / 100);
    EXPECT_LT(best, kStarts * 65 / 100);
}

TEST(ShopCatalogueTest, TheAuthoredCatalogueReadsAndBadOnesAreRefusedWithTheirFault) {
    Strings::Install(testsupport::GameStrings());  // titles are checked against the table
    ShopCatalogue shop;
    // The loader returns its fault as text, and an empty text means the catalogue was read.
    ASSERT_EQ(ShopCatalogue::LoadFile(GameRoot::DefaultContentDirectory() / "shop.json", &shop), "");
    EXPECT_TRUE(shop.NoAds.IsNoAds);
    EXPECT_EQ(shop.Offers.size(), 3u);
    const std::string product = R"({"key": "p", "title": "shop.title.test", "icon": "ui/coin", "noAds": false,
        "coins": 5, "hint": 0, "undo": 0, "shuffle": 0, "wheelTickets": 0, "cost": 1000, "mostPopular": false, "sale": 0})";
    // Builds a valid product with another key, and puts any extra field just before the closing
    // brace: with("a", "\"extra\": 1") ends in "sale": 0, "extra": 1}.
    auto with = [&](const std::string& key, const std::string& extra) {
        std::string p = product;
        p.replace(p.find("\"p\""), 3, "\"" + key + "\"");
        if (!extra.empty()) p.insert(p.size() - 1, ", " + extra);
        return p;
    };
    auto offer = [&](const std::string& key, const char* kind) {
        return with(key, std::string("\"special\": \"") + kind + "\", \"availableSeconds\": 259200");
    };
    // The smallest whole catalogue, with one offer of each kind. Its test product takes the key t,
    // which the duplicate case below reuses.
    auto doc = [&](const std::string& noAds, const std::string& products) {
        return "{\"noAds\": " + noAds + ", \"test\": " + with("t", "") + ", \"products\": [" + products +
               "], \"offers\": [" + offer("o1", "Starter") + "," + offer("o2", "BestOffer") + "," +
               offer("o3", "WheelTicket") + "]}";
    };
    std::string noAds = with("n", "");
    noAds.replace(noAds.find("\"noAds\": false"), 14, "\"noAds\": true");
    // The unbroken document must pass first; only then can a refusal below be put down to the one
    // thing its case changes.
    ASSERT_EQ(ShopCatalogue::Parse(doc(noAds, with("a", "")), &shop), "");
    struct Case {
        std::string json;
        const char* fault;
    };
    std::string zeroCost = with("a", "");
    // The count must equal the length of the text replaced, here 12 characters, or the JSON would
    // break and fail for the wrong reason.
    zeroCost.replace(zeroCost.find("\"cost\": 1000"), 12, "\"cost\": 0");
    std::string fullSale = with("a", "");
    fullSale.replace(fullSale.find("\"sale\": 0"), 9, "\"sale\": 100");
    const Case cases[] = {
        {"[]", "not a JSON object"},
        {doc(noAds, with("a", "\"extra\": 1")), "unknown field \"extra\""},
        {doc(noAds, with("t", "")), "used twice"},
        {doc(noAds, with("Bad Key", "")), "not a product identifier"},
        {doc(noAds, zeroCost), "\"cost\""},
        {doc(noAds, fullSale), "\"sale\""},
        {doc(with("n", ""), with("a", "")), "must have \"noAds\" true"},
        {doc(noAds, ""), "\"products\" must be a list"},
        {doc(noAds, with("a", "").replace(with("a", "").find("shop.title.test"), 15, "no.such_title")), "no text"},
    };
    for (const Case& c : cases) {
        ShopCatalogue untouched;
        const std::string error = ShopCatalogue::Parse(c.json, &untouched);
        // The fault only has to appear somewhere in the message, so its wording may change around
        // it.
        EXPECT_NE(error.find(c.fault), std::string::npos) << c.fault << " -> " << error;
    }
}

}  // namespace
