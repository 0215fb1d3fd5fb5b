#include <gtest/gtest.h>

#include "store/CafeBazarIAP.hpp"
#include "store/MyketIAP.hpp"
#include "tests/store/StoreFixture.hpp"
#include "ui/Strings.hpp"

namespace {

using State = sim::MarketLedger::State;
using testsupport::StoreTest;

TEST(MarketTextTest, PricesTitlesAndTheDetailQueryReadAsEachMarketWritesThem) {
    struct PriceCase {
        const char* text;
        bool hasDigits;
        int number;
    };
    const PriceCase prices[] = {
        {"\u06f5\u06f0\u066c\u06f0\u06f0\u06f0 \u0631\u06cc\u0627\u0644", true, 50000},  // ۵۰٬۰۰۰ ریال
        {"\u06f1\u06f9\u06f0\u06f0\u06f0", true, 19000},
        {"50000 rial", false, 0},  // ASCII digits are not the market's
        {"", false, 0},
    };
    for (const auto& c : prices) {
        int number = -1;
        EXPECT_EQ(MarketIAP::PersianDigitsNumber(c.text, &number), c.hasDigits) << c.text;
        if (c.hasDigits) {
            EXPECT_EQ(number, c.number) << c.text;
        }
    }
    struct TitleCase {
        const char* title;
        int amount;
    };
    const TitleCase titles[] = {{"500 coins", 500}, {"\u06f5\u06f0\u06f0 \u0633\u06a9\u0647", 500},
                                {"\u0661\u0662 gems", 12}, {"no digits", 0}};
    for (const auto& c : titles) EXPECT_EQ(MarketIAP::TitleAmount(c.title), c.amount) << c.title;
    EXPECT_EQ(CafeBazarIAP::JoinedSku({"a", "b", "c"}), "a,b,c,");
    EXPECT_EQ(MyketIAP::MapState(0), PurchaseState::Purchased);
    EXPECT_EQ(MyketIAP::MapState(2), PurchaseState::Refunded);
    EXPECT_EQ(MyketIAP::MapState(7), PurchaseState::Canceled);
    EXPECT_EQ(MyketIAP::MapKind("subs"), IAPType::Subscription);
    EXPECT_EQ(MyketIAP::MapKind(""), IAPType::Consumable);
    EXPECT_EQ(CafeBazarIAP::MapState(sdk::bazaar::PurchaseState::Consumed), PurchaseState::Canceled);
}

// Bazaar quotes rial and Myket toman; the game shows toman either way, and
// only the coin packs take the market's price.
TEST_F(StoreTest, MarketPricesArriveInTomanForTheCoinPacksOnly) {
    for (Markets market : {Markets::CafeBazaar, Markets::Myket}) {
        StartStore(market);
        // The developer console now asks a different price for one pack and an offer.
        sim::SimMarket& sim = market == Markets::Myket ? static_cast<sim::SimMarket&>(myket())
                                                       : static_cast<sim::SimMarket&>(bazaar());
        sim.Register({{"coins_500", "500", "", 21000, false}, {"offer_starter", "1000", "", 11000, false}});
        IAPManager::Instance()->GetIapInventoryInfo();
        Seconds(0.5);
        EXPECT_EQ(shop().FindProduct("coins_500")->Cost, 21000) << MarketName(market);
        EXPECT_EQ(shop().FindProduct("offer_starter")->Cost, 29000) << "an offer keeps its configured price";
        bool found = false;
        for (const IAPInfo& info : IAPManager::Instance()->Infos()) {
            if (info.ProductId() != "coins_500") continue;
            found = true;
            EXPECT_EQ(info.Price(), 21000);
            EXPECT_EQ(info.Amount(), 500) << "the amount is read from the market's title";
        }
        EXPECT_TRUE(found);
    }
}

TEST_F(StoreTest, APriceTextWithoutPersianDigitsKeepsTheConfiguredPrice) {
    StartStore(Markets::CafeBazaar);
    bazaar().Books()->PutProduct({"coins_500", "500", "", "19000 rial", false});
    IAPManager::Instance()->GetIapInventoryInfo();
    Seconds(0.5);
    EXPECT_EQ(shop().FindProduct("coins_500")->Cost, 19000) << "a price the market wrote without its digits is not 0";
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "holds no Persian digits"));
}

// Only a connection that succeeded takes payments; a purchase before it (or
// without it) tells the player and grants nothing, yet the request is announced.
TEST_F(StoreTest, WithoutASuccessfulConnectionNothingIsBoughtAndThePlayerIsTold) {
    for (Markets market : {Markets::CafeBazaar, Markets::Myket}) {
        StartStore(market, "refuse-connect");
        EXPECT_FALSE(IAPManager::Instance()->CurrentMarket()->IsIAPAvailable()) << MarketName(market);
        int requests = 0;
        auto token = ShopManager::OnIAPRequest.Subscribe([&](IAP&) { ++requests; });
        const int coins = Coins();
        Buy("coins_500");
        EXPECT_FALSE(TapSheet(true)) << "no payment sheet without a market";
        EXPECT_TRUE(DialogShown(Strings::Get("dialog.market_unavailable")));
        EXPECT_EQ(requests, 1);
        EXPECT_EQ(Coins(), coins);
        EXPECT_TRUE(books(market).Purchases().empty());
    }
}

TEST_F(StoreTest, APurchaseBeforeTheConnectionIsUpIsRefused) {
    root.reset();
    testsupport::ResetGlobals();
    root = std::make_unique<GameRoot>(clock, wallClock);
    ASSERT_TRUE(root->LoadContent(GameRoot::DefaultContentDirectory()));
    GameRoot::MarketSettings settings;
    settings.answerDelay = 5.0;  // a slow market
    root->SetMarketSettings(settings);
    root->Boot();
    ASSERT_TRUE(RunStartup());
    ASSERT_FALSE(IAPManager::Instance()->CurrentMarket()->IsIAPAvailable());
    Buy("coins_500");
    EXPECT_TRUE(DialogShown(Strings::Get("dialog.market_unavailable")));
    Seconds(6);
    EXPECT_TRUE(IAPManager::Instance()->CurrentMarket()->IsIAPAvailable()) << "the market answered later";
}

// The whole purchase through the sheet: paid once, granted once, consumed,
// counted in the spending total; a cancelled sheet grants nothing.
TEST_F(StoreTest, APaidCoinPackIsGrantedOnceAndACancelledOneNotAtAll) {
    for (Markets market : {Markets::CafeBazaar, Markets::Myket}) {
        StartStore(market);
        int claimed = 0;
        auto token = ShopManager::OnIAPClaimed.Subscribe([&](IAP&) { ++claimed; });
        const int coins = Coins();
        const float spent = shop().CurrencySpended();  // the loop's first market spent into the same save
        Buy("coins_500");
        ASSERT_TRUE(TapSheet(false)) << MarketName(market);
        EXPECT_TRUE(DialogShown(Strings::Get("dialog.purchase_failed")));
        EXPECT_EQ(Coins(), coins);
        CloseDialogs();

        Buy("coins_500");
        ASSERT_TRUE(TapSheet(true));
        Seconds(1);
        EXPECT_EQ(Coins(), coins + 500) << MarketName(market);
        EXPECT_EQ(claimed, 1);
        EXPECT_FLOAT_EQ(shop().CurrencySpended(), spent + 19000.0f);
        EXPECT_EQ(Count(market, State::Consumed), 1);
        EXPECT_EQ(Count(market, State::Purchased), 0);
        EXPECT_TRUE(Dialogs().empty());
        // Another list changes nothing.
        IAPManager::Instance()->CurrentMarket()->Restore();
        Seconds(1);
        EXPECT_EQ(Coins(), coins + 500);
        EXPECT_EQ(claimed, 1);
    }
}

// A consume that fails leaves the purchase at the market; it was granted, with
// its ledger entry, before the consume was asked for, so the next list consumes
// it and grants nothing more.
TEST_F(StoreTest, AFailedConsumeIsSettledByTheNextListWithoutASecondGrant) {
    for (Markets market : {Markets::CafeBazaar, Markets::Myket}) {
        StartStore(market, "fail-consume:1", sim::SimMarket::AutoAnswer::Pay);
        const int coins = Coins();
        const float spent = shop().CurrencySpended();
        Buy("coins_500");
        Seconds(1);
        EXPECT_TRUE(DialogShown(Strings::Get("dialog.consume_failed"))) << MarketName(market);
        EXPECT_EQ(Coins(), coins + 500);
        EXPECT_EQ(Count(market, State::Purchased), 1);
        CloseDialogs();
        Buy("coins_1200");
        Seconds(1);
        EXPECT_EQ(Coins(), coins + 500 + 1200) << MarketName(market);
        EXPECT_EQ(Count(market, State::Consumed), 2);
        EXPECT_FLOAT_EQ(shop().CurrencySpended(), spent + 19000.0f + 39000.0f);
    }
}

// The no-ads subscription is listed again by every list after it was bought:
// it is granted, and its price counted, once.
TEST_F(StoreTest, ListedNoAdsIsGrantedOnceAndACoinPackBesideItIsConsumed) {
    StartStore(Markets::CafeBazaar, "", sim::SimMarket::AutoAnswer::Pay);
    int claimed = 0;
    auto token = ShopManager::OnIAPClaimed.Subscribe([&](IAP&) { ++claimed; });
    const int coins = Coins();
    Buy("no_ads");
    Seconds(1);
    EXPECT_TRUE(Player::Instance()->IsNoAds());
    EXPECT_EQ(claimed, 1);
    EXPECT_EQ(Coins(), coins + 300);
    std::vector<IAPPurchesInfo> listed;
    auto lists = IAPManager::OnSubcriptionAvailable.Subscribe(
        [&](const std::vector<IAPPurchesInfo>& subs) { listed = subs; });
    Buy("coins_500");
    Seconds(1);
    ASSERT_EQ(listed.size(), 1u) << "the list passes on the subscription only";
    EXPECT_EQ(listed[0].ProductId(), "no_ads");
    EXPECT_EQ(listed[0].Type(), IAPType::Subscription);
    EXPECT_EQ(claimed, 2) << "the coin pack, and no second no-ads";
    EXPECT_EQ(Coins(), coins + 300 + 500);
    EXPECT_FLOAT_EQ(shop().CurrencySpended(), 69000.0f + 19000.0f);
    EXPECT_EQ(Count(Markets::CafeBazaar, State::Consumed), 1);
    EXPECT_EQ(Count(Markets::CafeBazaar, State::Purchased), 1) << "the subscription stays the player's";
}

// Myket lists a subscription with its kind; it is reported, never consumed.
TEST_F(StoreTest, AMyketSubscriptionIsReportedAndNotConsumed) {
    StartStore(Markets::Myket, "", sim::SimMarket::AutoAnswer::Pay);
    Buy("no_ads");
    Seconds(1);
    EXPECT_TRUE(Player::Instance()->IsNoAds());
    ASSERT_EQ(IAPManager::Instance()->SubscibtionsPurchesed().size(), 1u);
    EXPECT_EQ(Count(Markets::Myket, State::Purchased), 1);
    EXPECT_EQ(Count(Markets::Myket, State::Consumed), 0);
}

// A refunded subscription, or a purchase of a product this build does not
// sell, grants nothing.
TEST_F(StoreTest, ARefundedSubscriptionAndAnUnknownProductGrantNothing) {
    for (Markets market : {Markets::CafeBazaar, Markets::Myket}) {
        StartStore(market, "refund:1", sim::SimMarket::AutoAnswer::Pay);
        const int coins = Coins();
        Buy("no_ads");
        Seconds(1);
        EXPECT_FALSE(Player::Instance()->IsNoAds()) << MarketName(market) << ": a refunded no-ads";
        EXPECT_EQ(Coins(), coins);
        EXPECT_FLOAT_EQ(shop().CurrencySpended(), 0.0f);

        books(market).PutProduct({"ghost_pack", "900", "", "\u06f1", false});
        ASSERT_TRUE(books(market).AddPurchase("ghost_pack", false, State::Purchased, 0));
        IAPManager::Instance()->CurrentMarket()->Restore();
        Seconds(1);
        EXPECT_EQ(Coins(), coins) << "an unknown product is not the test product";
        EXPECT_EQ(Count(market, State::Purchased), 1) << "and stays with the market";
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "unknown product \"ghost_pack\""));
    }
}

// What a killed run left paid and unconsumed is granted at the next start.
TEST_F(StoreTest, APaidPurchaseLeftUnconsumedIsGrantedAtTheNextStart) {
    StartStore(Markets::CafeBazaar);
    const int coins = Coins();
    ASSERT_TRUE(bazaar().Books()->AddPurchase("coins_1200", false, State::Purchased, 0));
    // The market's books are its own; a restart keeps them only on disk, so list them here.
    IAPManager::Instance()->CurrentMarket()->Restore();
    Seconds(1);
    EXPECT_EQ(Coins(), coins + 1200);
    EXPECT_TRUE(Dialogs().empty());
}

TEST(FaultPlanTest, ReadsTheListAndRefusesAnythingElse) {
    sim::FaultPlan plan;
    std::string error;
    ASSERT_TRUE(sim::FaultPlan::Parse(" fail-consume:2, refund ,# a comment\ncancel-payment:1", &plan, &error)) << error;
    EXPECT_EQ(plan.Describe(), "cancel-payment:1,fail-consume:2,refund");
    EXPECT_TRUE(plan.Take(sim::FaultPlan::Fault::FailConsume));
    EXPECT_TRUE(plan.Take(sim::FaultPlan::Fault::FailConsume));
    EXPECT_FALSE(plan.Take(sim::FaultPlan::Fault::FailConsume));
    EXPECT_TRUE(plan.Take(sim::FaultPlan::Fault::Refund));
    EXPECT_TRUE(plan.Take(sim::FaultPlan::Fault::Refund));
    EXPECT_FALSE(plan.Take(sim::FaultPlan::Fault::FailPrices));
    for (const char* bad : {"explode", "fail-consume:0", "refund:x", "refund:-1", "fail-consume:2:3"}) {
        sim::FaultPlan untouched;
        EXPECT_FALSE(sim::FaultPlan::Parse(bad, &untouched, &error)) << bad;
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
