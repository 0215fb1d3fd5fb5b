/*
 * Builds the shop list from the store's products and runs the window around it. The first opening
 * creates the entries from the templates found by Bind: the special offer, the other products
 * without coins as their kind, no-ads, then the coin packs; later openings reuse them. Opening
 * pauses a running level and reveals the entries one after another, and Closing gives the level
 * back. In between, store events refresh prices and remove entries. Showing, hiding and the
 * content height all work from mItems, so it has to match the entries that exist.
 */
#include "ui/UIShopWindow.hpp"

#include <algorithm>

#include "core/GamePlayManager.hpp"
#include "core/Perk.hpp"
#include "core/PerkManager.hpp"
#include "engine/Log.hpp"
#include "engine/ui/Animator.hpp"
#include "engine/ui/Layout.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/ScrollRect.hpp"
#include "persistence/Player.hpp"
#include "store/IAPManager.hpp"
#include "store/ShopManager.hpp"
#include "store/SpecialOfferManager.hpp"
#include "ui/Choreography.hpp"
#include "ui/GUIManager.hpp"
#include "ui/ScreenNodes.hpp"
#include "ui/UIShopGift.hpp"
#include "ui/UIShopItem.hpp"

using engine::Log;

namespace {

// The coins a video in the shop gives: what the hint still costs the player, at least 20.
int VideoCoins() {
    const auto* perks = PerkManager::Instance();
    const Perk* hint = perks ? perks->GetPerkWithType(PerksType::Hint) : nullptr;
    const auto* player = Player::Instance();
    // With a hint at 100 and 30 coins the player is short by 70 and gets 70; with 95 coins the gap
    // is 5 and the minimum of 20 applies. A missing hint counts as free and a missing player as
    // having no coins, and a negative gap also ends at 20.
    const int shortBy = (hint ? hint->Cost() : 0) - (player ? player->Coin() : 0);
    return std::max(20, shortBy);
}

bool ShortOfEverything() {
    const auto* perks = PerkManager::Instance();
    const Perk* hint = perks ? perks->GetPerkWithType(PerksType::Hint) : nullptr;
    const auto* player = Player::Instance();
    // If the state cannot be read, the player counts as not short.
    if (!perks || !hint || !player) return false;
    // Both must hold: no perk left and too few coins for a hint. Having exactly the hint's price
    // is enough to not be short.
    return !perks->IsAnyPerkAvailable() && player->Coin() < hint->Cost();
}

float Height(const engine::GameObject& node) {
    const auto* rt = node.GetComponent<engine::ui::RectTransform>();
    return rt ? rt->sizeDelta.y : 0.0f;
}

}  // namespace

void LevelPauseWhileOpen::Take() {
    // Cleared first, so after a Take that pauses nothing GiveBack leaves the level alone.
    mFound.reset();
    auto* gui = GUIManager::Instance();
    auto* play = GamePlayManager::Instance();
    // Opened over another panel, the shop has no level on screen to pause.
    if (!gui || !play || gui->CurrentPanel() != Panels::Game) return;
    // Only a running level is paused; one paused, lost or won already is left as it is.
    if (play->GameState() != StateOfGame::Game) return;
    mFound = play->GameState();
    play->ChangeGameState(StateOfGame::Pause);
}

void LevelPauseWhileOpen::GiveBack() {
    if (!mFound) return;
    // Given back only while the level is still in the pause this window made.
    if (auto* play = GamePlayManager::Instance(); play && play->GameState() == StateOfGame::Pause) {
        play->ChangeGameState(*mFound);
    }
    mFound.reset();
}

void UIShopWindow::Bind(ScreenNodes& nodes) {
    ContentParent = nodes.Node("Frame/List/Content");
    mList = nodes.Get<engine::ui::ScrollRect>("Frame/List");
    mShopGift = nodes.Get<UIShopGift>("Frame/List/Content/Gift");
    mVideoButton = nodes.Node("Frame/Video");
    // Each template's part name comes from the screen's settings. A missing one is reported and
    // leaves its maker unset, which Init then treats as an entry that cannot be built.
    for (auto [setting, make] : {std::pair{"CoinItem", &mCoinItem}, std::pair{"BundleItem", &mBundleItem},
                                 std::pair{"NoAdsItem", &mNoAdsItem}, std::pair{"SpecialItem", &mSpecialItem}}) {
        std::string part;
        if (nodes.Setting(setting, part)) {
            *make = nodes.Prefab(part);
        } else {
            nodes.Report("", std::string("names no ") + setting + " template");
        }
    }
    nodes.OnClick("Frame/Close", [this] { Close(); });
    nodes.OnClick("Frame/Video", [this] { Video_OnClick(); });
    mWindowAnimator = nodes.Animate("Frame", choreography::WindowPop());
    // A change of market data refreshes all entries, without looking at which products it
    // concerns.
    mSubscriptions.push_back(IAPManager::OnIapInfoChanges.Subscribe([this](const std::vector<IAPInfo>&) {
        for (auto* item : mItems) item->Refresh();
    }));
    mSubscriptions.push_back(ShopManager::OnIAPClaimed.Subscribe([this](IAP& iap) { OnClaimed(iap); }));
}

void UIShopWindow::Init() {
    // Set before the checks, so the list is attempted once and later openings do not run this
    // again.
    mIsInit = true;
    auto* shop = ShopManager::Instance();
    if (!shop || !ContentParent) {
        Log::Warning("the shop list is empty: no ShopManager in the world");
        return;
    }
    std::vector<IAP*> order;
    if (const auto* offers = SpecialOfferManager::Instance()) {
        if (auto* offer = offers->CurrentOffer()) order.push_back(offer);
    }
    for (const auto& p : shop->InAppPurcheses) {
        if (p->IAPType() != IAPModel::Coin) order.push_back(p.get());
    }
    // The no-ads product sits among the bundles, for the players who have not bought it.
    const auto* player = Player::Instance();
    // Without a Player nothing says the product was bought, so it is listed.
    if (!(player && player->IsNoAds())) order.push_back(&shop->NoAds);
    // A second pass over the same products puts the coin packs last and keeps the store's order
    // within each group.
    for (const auto& p : shop->InAppPurcheses) {
        if (p->IAPType() == IAPModel::Coin) order.push_back(p.get());
    }
    for (IAP* product : order) {
        // The no-ads flag is tested before the kind, so that product gets its own template
        // whatever its IAPType is. Kinds other than coin and mixed use the special template.
        const Make& make = product->IsNoAds                           ? mNoAdsItem
                           : product->IAPType() == IAPModel::Coin    ? mCoinItem
                           : product->IAPType() == IAPModel::Mixed   ? mBundleItem
                                                                     : mSpecialItem;
        engine::GameObject* built = make ? make(*ContentParent) : nullptr;
        auto* item = built ? built->GetComponent<UIShopItem>() : nullptr;
        // A failed entry is logged and left out; the rest of the list is still built.
        if (!item) {
            Log::Error("the shop item for " + product->Key + " could not be built");
            continue;
        }
        item->SetData(*product);
        mItems.push_back(item);
    }
    SetSize();
}

void UIShopWindow::SetSize() {
    auto* layout = ContentParent ? ContentParent->GetComponent<engine::ui::VerticalLayout>() : nullptr;
    if (!layout || !mList) return;
    // With paddings of 10 and 10, a spacing of 5, three entries of 100 and a gift of 80, this
    // gives 30, then 345, then 425. The gift's height counts even while it is hidden.
    float height = layout->padding.top + layout->padding.bottom + 2 * layout->spacing;
    for (auto* item : mItems) height += Height(item->gameObject()) + layout->spacing;
    if (mShopGift) height += Height(mShopGift->gameObject());
    mList->SetContentHeight(height);
}

void UIShopWindow::Remove(UIShopItem* item) {
    // Taken out of the list before the object is destroyed, so neither SetSize nor a later loop
    // reaches a destroyed entry. The pointer is passed by value and stays usable after the erase.
    mItems.erase(std::remove(mItems.begin(), mItems.end(), item), mItems.end());
    world().Destroy(item->gameObject());
    SetSize();
}

void UIShopWindow::OnClaimed(IAP& iap) {
    if (!IsOpen()) return;
    // A purchase withdraws the video offer that Opening noted and Closing would read.
    mIsShowVideo = false;
    if (iap.IsNoAds) {
        auto it = std::find_if(mItems.begin(), mItems.end(), [](UIShopItem* i) { return i->IAPContent()->IsNoAds; });
        if (it != mItems.end()) Remove(*it);
    }
    const auto* offers = SpecialOfferManager::Instance();
    // An offer that is still current but already consumed no longer counts as running.
    const bool offerRunning = offers && offers->CurrentOffer() && !offers->CurrentOffer()->Consumed;
    // The special entry goes after any claim that finds no running offer, not only after the
    // purchase of the offer itself.
    if (!offerRunning) {
        auto it = std::find_if(mItems.begin(), mItems.end(),
                               [](UIShopItem* i) { return i->IAPContent()->IAPType() == IAPModel::Special; });
        if (it != mItems.end()) Remove(*it);
    }
}

engine::Routine UIShopWindow::Opening() {
    auto* gui = GUIManager::Instance();
    if (!mIsInit) Init();
    mLevelPause.Take();
    if (gui) gui->SetActiveLockOverlay(true);
    // Judged once at opening, from the coins and perks the player comes in with.
    mIsShowVideo = ShortOfEverything();
    for (auto* item : mItems) item->gameObject().SetActive(false);
    if (mShopGift) {
        // Its refresh makes the shop check for a free gift, so it has to run before FreeGiftReward
        // is read further down.
        mShopGift->Initialize();
        mShopGift->gameObject().SetActive(false);
    }
    if (mList) mList->SetOffset(0.0f);
    Log::Debug("coin video of the zone FreeCoin not prepared: no AdManager in the world");
    if (auto* iaps = IAPManager::Instance()) iaps->GetIapInventoryInfo();
    Log::Debug("analytics design event \"Open_Shop\"");
    if (mWindowAnimator) mWindowAnimator->Play("Open");
    const auto* shop = ShopManager::Instance();
    const bool giftWaiting = shop && shop->FreeGiftReward().has_value();
    if (mShopGift && giftWaiting) {
        // A waiting gift heads the list.
        mShopGift->gameObject().SetAsLastSibling();
        // Moving the gift to the end and then each entry behind it leaves the gift ahead of them:
        // A, B, gift becomes gift, A, B.
        for (auto* item : mItems) item->gameObject().SetAsLastSibling();
        mShopGift->gameObject().SetActive(true);
        co_await engine::WaitForSecondsRealtime(0.02);
    }
    // Ten entries take about 0.2 seconds to appear. The loop keeps its place in mItems across the
    // waits, so no entry may be added or removed until it ends.
    for (auto* item : mItems) {
        item->gameObject().SetActive(true);
        co_await engine::WaitForSecondsRealtime(0.02);
    }
    if (mShopGift && !giftWaiting) {
        // A gift still counting down goes below the entries and appears after them.
        mShopGift->gameObject().SetAsLastSibling();
        mShopGift->gameObject().SetActive(true);
    }
    if (gui) gui->SetActiveLockOverlay(false);
}

engine::Routine UIShopWindow::Closing() {
    for (auto* item : mItems) item->gameObject().SetActive(false);
    co_await engine::WaitForSecondsRealtime(0.1);
    gameObject().SetActive(false);
    // Done after the window is hidden, so the level does not run on behind a visible shop.
    mLevelPause.GiveBack();
    if (mIsShowVideo) Log::Debug("coin video after the shop not offered: no AdManager in the world");
}

void UIShopWindow::Video_OnClick() {
    // The video window is the ad side's; it plays the video and grants the coins.
    if (auto* gui = GUIManager::Instance()) gui->OpenVideoWindow(Reward(RewardType::Coin, VideoCoins()), 0.0f);
}
