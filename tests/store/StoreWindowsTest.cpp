#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ads/ShowContentAndAdsManager.hpp"
#include "core/GamePlayManager.hpp"
#include "core/LevelManager.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/UiTree.hpp"
#include "persistence/DataStore.hpp"
#include "services/MarketsVersion.hpp"
#include "store/SpecialOfferManager.hpp"
#include "tests/store/StoreFixture.hpp"
#include "ui/GUIManager.hpp"
#include "ui/Strings.hpp"
#include "ui/UIBigReward.hpp"
#include "ui/UIShopGift.hpp"
#include "ui/UIShopItem.hpp"
#include "ui/UIShopWindow.hpp"
#include "ui/UIStoreWindows.hpp"
#include "ui/UITimer.hpp"

namespace {

using engine::ui::EventSystem;
using testsupport::StoreTest;

constexpr const char* kShop = "GameUI/Windows/ShopWindow";
constexpr const char* kContent = "GameUI/Windows/ShopWindow/Frame/List/Content";
constexpr const char* kBanner = "BigReward/Reward";

// The node at a path of child names below node; null when there is none.
engine::GameObject* Below(engine::GameObject& node, const std::string& path) {
    engine::GameObject* at = &node;
    std::size_t from = 0;
    while (at && from <= path.size()) {
        const std::size_t to = std::min(path.find('/', from), path.size());
        const std::string name = path.substr(from, to - from);
        engine::GameObject* next = nullptr;
        for (auto* child : at->children()) {
            if (!child->destroyed() && child->name() == name) next = child;
        }
        at = next;
        from = to + 1;
    }
    return at;
}

class StoreWindowsTest : public StoreTest {
protected:
    void Boot(int unlocked) {
        prefs().SetInt("unlock", unlocked);
        prefs().SetInt("play", 4);
        for (const char* lesson : {"GamePlayTutorial", "HintTutorial", "ShuffleTutorial", "UndoTutorial"}) {
            prefs().SetInt(lesson, 1);
        }
        StartStore(Markets::CafeBazaar);
        Seconds(2.5);  // the menu's buttons come in
    }
    UIShopWindow* Shop() { return engine::ui::FindPath(game(), kShop)->GetComponent<UIShopWindow>(); }
    bool ShopOpen() { return Shop()->IsOpen(); }
    void OpenShopFromHeader() {
        ASSERT_TRUE(EventSystem::TapPath(game(), "GameUI/Header/Market"));
        Seconds(1.0);
        ASSERT_TRUE(ShopOpen());
    }
    void CloseShop() {
        ASSERT_TRUE(EventSystem::TapPath(game(), std::string(kShop) + "/Frame/Close"));
        Seconds(0.5);
        ASSERT_FALSE(ShopOpen());
    }
    // The shown entries of the list, top to bottom: product keys, "gift" for the free gift.
    std::vector<std::string> ListOrder() {
        std::vector<std::string> order;
        for (auto* child : engine::ui::FindPath(game(), kContent)->children()) {
            if (!child->activeSelf() || child->destroyed()) continue;
            if (child->GetComponent<UIShopGift>()) order.push_back("gift");
            if (auto* item = child->GetComponent<UIShopItem>()) order.push_back(item->IAPContent()->Key);
        }
        return order;
    }
    engine::GameObject* ItemOf(const std::string& key) {
        for (auto* item : Shop()->Items()) {
            if (item->IAPContent()->Key == key) return &item->gameObject();
        }
        return nullptr;
    }
    std::string TextAt(engine::GameObject& node, const std::string& path) {
        auto* at = Below(node, path);
        auto* text = at ? at->GetComponent<engine::ui::Text>() : nullptr;
        return text ? text->text : "<none>";
    }
};

// The bundles come first, then no-ads, then the coin packs; the waiting gift
// heads the list, a claimed one waits at its foot with its count-down.
TEST_F(StoreWindowsTest, TheShopListsItsProductsWithTheWaitingGiftFirstAndTheClaimedOneLast) {
    Boot(30);
    ASSERT_TRUE(shop().FreeGiftReward().has_value()) << "a fresh install has a gift waiting";
    OpenShopFromHeader();
    const std::vector<std::string> products = {"bundle_small", "bundle_big", "no_ads",    "coins_500",
                                               "coins_1200",   "coins_3000", "coins_7000"};
    std::vector<std::string> expected = {"gift"};
    expected.insert(expected.end(), products.begin(), products.end());
    EXPECT_EQ(ListOrder(), expected);

    const int coins = Coins();
    const Reward gift = *shop().FreeGiftReward();
    ASSERT_TRUE(EventSystem::TapPath(game(), std::string(kContent) + "/Gift/Claim"));
    Seconds(1.0);
    EXPECT_FALSE(shop().FreeGiftReward().has_value());
    if (gift.TypeOfGift == RewardType::Coin) {
        EXPECT_EQ(Coins(), coins + gift.Amount);
    }
    // The gift's banner holds the screen until the player taps it away.
    auto* banner = UIBigReward::Instance();
    ASSERT_NE(banner, nullptr);
    EXPECT_TRUE(banner->InProgress());
    for (int i = 0; i < 10 && banner->InProgress(); ++i) {
        EventSystem::TapPath(game(), kBanner);
        Seconds(1.0);
    }
    ASSERT_FALSE(banner->InProgress());
    CloseShop();

    OpenShopFromHeader();
    expected = products;
    expected.push_back("gift");
    EXPECT_EQ(ListOrder(), expected);
    EXPECT_EQ(TextAt(*engine::ui::FindPath(game(), kContent), "Gift/Timer/Text"),
              Strings::Format("shop.next_gift", {"5:59:59"}));
}

// Prices are whole toman parted in thousands; a coin pack's discount reads
// "-20٪", any other product's "20٪ تخفیف"; the price before it is struck through.
TEST_F(StoreWindowsTest, PricesAreGroupedAndDiscountsReadByTheKindOfProduct) {
    const std::string sep = Strings::Get("shop.price_separator");
    struct Price {
        int toman;
        std::string grouped;
    };
    for (const Price& p : {Price{900, "900"}, Price{19000, "19" + sep + "000"}, Price{1290000, "1" + sep + "290" + sep + "000"}}) {
        EXPECT_EQ(StorePrice(p.toman), Strings::Format("shop.price", {p.grouped}));
    }
    EXPECT_EQ(StorePercent(20.0f), "20");
    EXPECT_EQ(StorePercent(12.5f), "12.5");

    Boot(30);
    OpenShopFromHeader();
    struct Item {
        const char* key;
        std::string sale;  // empty: no discount shown
    };
    for (const Item& i : {Item{"coins_3000", Strings::Format("shop.sale_coin", {"20"})},
                          Item{"bundle_small", Strings::Format("shop.sale_mixed", {"20"})}, Item{"coins_500", ""}}) {
        SCOPED_TRACE(i.key);
        engine::GameObject* item = ItemOf(i.key);
        ASSERT_NE(item, nullptr);
        IAP* product = shop().FindProduct(i.key);
        EXPECT_EQ(TextAt(*item, "Cost/Text"), StorePrice(product->Cost));
        EXPECT_EQ(Below(*item, "Sale")->activeSelf(), !i.sale.empty());
        EXPECT_EQ(Below(*item, "OriginalCost")->activeSelf(), !i.sale.empty());
        if (i.sale.empty()) continue;
        EXPECT_EQ(TextAt(*item, "Sale/Text"), i.sale);
        EXPECT_EQ(TextAt(*item, "OriginalCost/Text"), StorePrice(product->RealCost()));
    }
}

// Bought from the shop through the market's sheet: granted, and its entry goes.
TEST_F(StoreWindowsTest, NoAdsBoughtInTheShopLeavesTheList) {
    Boot(30);
    OpenShopFromHeader();
    engine::GameObject* item = ItemOf("no_ads");
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(EventSystem::TapPath(game(), std::string(kContent) + "/" + item->name() + "/Cost"));
    Seconds(0.5);
    ASSERT_TRUE(TapSheet(true));
    Seconds(1.0);
    EXPECT_TRUE(Player::Instance()->IsNoAds());
    EXPECT_EQ(ItemOf("no_ads"), nullptr);
    EXPECT_TRUE(ShopOpen());
}

// The shop pauses a running level while open and gives it back; over a level
// paused already it leaves the pause as it found it.
TEST_F(StoreWindowsTest, TheShopGivesBackTheStateOfTheLevelItFound) {
    Boot(30);
    auto* play = GamePlayManager::Instance();
    LevelManager::Instance()->LoadLevel(3);
    play->StartTheGame();
    Seconds(0.5);
    ASSERT_EQ(play->GameState(), StateOfGame::Game);

    OpenShopFromHeader();
    EXPECT_EQ(play->GameState(), StateOfGame::Pause);
    CloseShop();
    EXPECT_EQ(play->GameState(), StateOfGame::Game);

    ASSERT_TRUE(EventSystem::TapPath(game(), "GameUI/Header/Pause"));
    Seconds(0.5);
    ASSERT_EQ(play->GameState(), StateOfGame::Pause);
    // A window's question sends the player to the shop over the pause window.
    GUIManager::Instance()->OpenShopWindow();
    Seconds(1.0);
    CloseShop();
    EXPECT_EQ(play->GameState(), StateOfGame::Pause) << "the pause window is still open";
    EXPECT_TRUE(GUIManager::Instance()->Window("PauseWindow")->IsOpen());
}

// With no offer running the window goes at once; an offer's frame grows when
// more than three of its pieces show.
TEST_F(StoreWindowsTest, TheOfferWindowShowsTheRunningOfferOrClosesAtOnce) {
    Boot(30);
    auto* window = GUIManager::Instance()->Window("SpecialOfferWindow");
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(SpecialOfferManager::Instance()->CurrentOffer(), nullptr);
    GUIManager::Instance()->OpenSpecialOfferWindow();
    Seconds(0.2);
    EXPECT_FALSE(window->IsOpen());

    struct Case {
        SpecialType type;
        float height;
    };
    // The starter pack: coins, undo, hint, shuffle; the wheel pack: coins and tickets.
    for (const Case& c : {Case{SpecialType::Starter, 1238.0f}, Case{SpecialType::WheelTicket, 1164.0f}}) {
        SpeciallOfferIAP* offer = shop().GetSpecialPackWithType(c.type);
        SpecialOfferManager::Instance()->StartOffer(offer);
        GUIManager::Instance()->OpenSpecialOfferWindow();
        Seconds(0.5);
        ASSERT_TRUE(window->IsOpen());
        EXPECT_FLOAT_EQ(static_cast<UISpecialOfferWindow*>(window)->FrameHeight(), c.height);
        engine::GameObject& node = window->gameObject();
        EXPECT_EQ(TextAt(node, "Frame/Buy/Text"), StorePrice(offer->Cost));
        EXPECT_EQ(TextAt(node, "Frame/RealCost/Text"), Strings::Format("offer.real_cost", {StorePrice(offer->RealCost())}));
        EXPECT_EQ(TextAt(node, "Frame/Time").find(Strings::Format("shop.remaining", {"71:59:"})), 0u);
        ASSERT_TRUE(EventSystem::TapPath(game(), "GameUI/Windows/SpecialOfferWindow/Frame/Close"));
        Seconds(0.3);
        EXPECT_FALSE(window->IsOpen());
    }
}

// Between levels a running offer takes every fifth turn, the first included.
TEST_F(StoreWindowsTest, BetweenLevelsARunningOfferOpensEveryFifthTurn) {
    prefs().SetString("rate", MarketsVersion::RunningVersion());  // rated: the rate-us prompt takes no turn
    Boot(30);
    ShowContentAndAdsManager::Reset();
    auto* window = GUIManager::Instance()->Window("SpecialOfferWindow");
    ASSERT_NE(window, nullptr);
    auto turns = [&] {
        std::vector<int> opened;
        for (int turn = 0; turn <= 10; ++turn) {
            ShowContentAndAdsManager::ShowContentOrAds();
            Seconds(0.5);
            if (!window->IsOpen()) continue;
            opened.push_back(turn);
            EXPECT_TRUE(EventSystem::TapPath(game(), "GameUI/Windows/SpecialOfferWindow/Frame/Close"));
            Seconds(0.3);
        }
        return opened;
    };
    ASSERT_EQ(SpecialOfferManager::Instance()->CurrentOffer(), nullptr);
    EXPECT_EQ(turns(), std::vector<int>{}) << "no offer running";
    ShowContentAndAdsManager::Reset();
    SpecialOfferManager::Instance()->StartOffer(shop().GetSpecialPackWithType(SpecialType::Starter));
    EXPECT_EQ(turns(), (std::vector<int>{0, 5, 10}));
}

// A running offer counts down on the header's shop button, from the start on, until the shop opens.
TEST_F(StoreWindowsTest, ARunningOfferCountsDownOnTheShopButton) {
    const std::string path = "GameUI/Header/Market/ShopTimer";
    Boot(30);
    ASSERT_NE(engine::ui::FindPath(game(), path), nullptr);
    EXPECT_FALSE(engine::ui::FindPath(game(), path)->activeSelf()) << "no offer running";
    SpecialOfferManager::Instance()->StartOffer(shop().GetSpecialPackWithType(SpecialType::Starter));
    DataStore::Instance()->SaveDatas();

    Boot(30);
    auto* timer = engine::ui::FindPath(game(), path);
    ASSERT_TRUE(timer->activeSelf());
    const float left = timer->GetComponent<UITimer>()->timeLeft();
    EXPECT_GT(left, 71.0f * 3600.0f);
    EXPECT_LE(left, 72.0f * 3600.0f);
    OpenShopFromHeader();
    EXPECT_FALSE(timer->activeSelf());
}

}  // namespace
