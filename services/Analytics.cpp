/*
 * Turns game events into analytics calls and delivers them to two services in batches. Start
 * subscribes to the events, the handlers build names and JSON arguments, and Queue puts them into
 * a stored queue. Update calls Flush when the wait has lasted long enough or a batch is full, and
 * Flush passes the calls to Deliver in order, dropping them from the store after delivery.
 * mFirstWaitingAt links these steps: it holds the time the current wait began and is negative when
 * no wait is running.
 */
#include "services/Analytics.hpp"

#include <nlohmann/json.hpp>

#include "ads/AdManager.hpp"
#include "core/GameManager.hpp"
#include "core/GamePlayManager.hpp"
#include "core/Perk.hpp"
#include "core/PerkManager.hpp"
#include "engine/Log.hpp"
#include "engine/World.hpp"
#include "engine/Time.hpp"
#include "persistence/Player.hpp"
#include "platform/sdk/Analytics.hpp"
#include "platform/sdk/Vendors.hpp"
#include "persistence/MonthExtention.hpp"
#include "progression/AchivmentManager.hpp"
#include "progression/CustomizeManager.hpp"
#include "progression/DailyLevel.hpp"
#include "progression/DailyWheelManager.hpp"
#include "progression/RewardExtention.hpp"
#include "store/ShopManager.hpp"

using Json = nlohmann::json;
using engine::Log;

namespace {

// Gives compact JSON on one line. Bytes that are not valid UTF-8 are replaced; the default
// handling would throw, and an odd name would then break the report.
std::string Args(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }

// One stable text per perk: the name of its object.
std::string PerkText(const Perk* perk) { return perk ? perk->gameObject().name() : std::string("None"); }

// A picture's own name, without the folder it is kept in: "backgrounds/3" is 3.
std::string PictureName(const std::string& asset) {
    const auto slash = asset.find_last_of('/');
    return slash == std::string::npos ? asset : asset.substr(slash + 1);
}

}  // namespace

// Can be called from anywhere, with or without an Analytics in the world; without one the event is
// logged and not kept for later.
void Analytics::SetDesignEvent(const std::string& name, const std::string& type) {
    (void)type;
    if (auto* analytics = Instance()) {
        analytics->Design(name);
    } else {
        Log::Debug("analytics design event \"" + name + "\" not reported: no Analytics in the world");
    }
}

// Gives no name for NoState, for Game, and for level types other than Daily and Normal. Normal
// level 12 gives "Level_12_" and the state's name, and at Complete with 3 stars "_Stars =3"
// follows. A daily level gives the month, a space, the number and the state, without stars.
std::optional<std::string> Analytics::LevelEventName(LevelType type, int number, std::string_view monthName,
                                                     StateOfGame state, int stars) {
    if (state == StateOfGame::NoState || state == StateOfGame::Game) return std::nullopt;
    const std::string stateName = StateOfGameName(state);
    if (type == LevelType::Daily) return std::string(monthName) + " " + std::to_string(number) + "_" + stateName;
    if (type != LevelType::Normal) return std::nullopt;
    std::string name = "Level_" + std::to_string(number) + "_" + stateName;
    if (state == StateOfGame::Complete) name += "_Stars =" + std::to_string(stars);
    return name;
}

void Analytics::Start() {
    // Queued ahead of the subscriptions, so it stands in the queue before whatever they report.
    Queue(kGameAnalytics, "Initialize", "{}");
    // In the order the events were listed when the reports were designed.
    int i = 0;
    // Each subscription takes the next slot, twelve in all; mSubscriptions needs room for them, so
    // one more here needs one more there.
    mSubscriptions[i++] = GameManager::OnGameStarted.Subscribe([] { SetDesignEvent("Game_Start"); });
    mSubscriptions[i++] = AdManager::onVideoNeeded.Subscribe(
        [](AdZoneType zone) { SetDesignEvent(std::string(AdZoneName(zone)) + "_Prepare"); });
    mSubscriptions[i++] = AdManager::OnVideoWatched.Subscribe(
        [](AdZoneType zone) { SetDesignEvent(std::string(AdZoneName(zone)) + "_Show"); });
    mSubscriptions[i++] = ShopManager::OnIAPClaimed.Subscribe([this](IAP& iap) { OnIAPClaimed(iap); });
    mSubscriptions[i++] = ShopManager::OnIAPRequest.Subscribe([](IAP& iap) { SetDesignEvent(iap.Key + "_Requested"); });
    mSubscriptions[i++] = GamePlayManager::OnGameStateChanged.Subscribe(
        [this](StateOfGame current, StateOfGame) { OnGameStateChanged(current); });
    mSubscriptions[i++] = Player::OnCoinChanged.Subscribe(
        [this](int current, int last, bool) { OnCoinChanged(current, last); });
    mSubscriptions[i++] = PerkManager::OnPerkActived.Subscribe(
        [](Perk* perk) { SetDesignEvent("Perk_" + PerkText(perk) + "_Activated"); });
    mSubscriptions[i++] = PerkManager::OnPerkCharged.Subscribe(
        [](Perk* perk) { SetDesignEvent("Perk_" + PerkText(perk) + "_Charged_"); });
    mSubscriptions[i++] = DailyWheelManager::OnWheelRotated.Subscribe([](DailyGift& gift) {
        SetDesignEvent("FortuneGift_" + std::string(RewardExtention::EnumName(gift.Reward.TypeOfGift)) + "_" +
                       std::to_string(gift.Reward.Amount));
    });
    mSubscriptions[i++] = CustomizeManager::OnCustomeEquiped.Subscribe([](Custom& custom, bool isBought) {
        // Tile faces are not reported.
        if (custom.TypeOfCustome() != Custom::CustomeType::BoardBackground) return;
        // The background "backgrounds/3", just bought, is reported as "3_Custom_Equiped_Bought".
        SetDesignEvent(PictureName(custom.Background) + "_Custom_Equiped" + (isBought ? "_Bought" : ""));
    });
    mSubscriptions[i++] = AchivmentManager::OnAchivementClaimed.Subscribe([](Achivment& achivment, AchivmentPhase&) {
        SetDesignEvent(std::string(AchivmnetAndQuestTypeName(achivment.Type)) + "_Claimed");
    });
}

// One design event becomes two entries in the queue, one per service, and these are delivered
// independently of each other's arguments.
void Analytics::Design(const std::string& name) {
    Queue(kAppMetrica, "ReportEvent", Args({{"event", name}}));
    Queue(kGameAnalytics, "SetCustomDimension01", Args({{"dimension", name}}));
}

void Analytics::OnGameStateChanged(StateOfGame current) {
    // The level just played: at Complete the game has already chosen the next one.
    const auto* play = GamePlayManager::Instance();
    const Level* level = play ? play->CurrentLevel : nullptr;
    if (!level) return;
    // The month stays empty for a level that is not a DailyLevel; LevelEventName reads it for the
    // Daily type alone.
    const auto* daily = dynamic_cast<const DailyLevel*>(level);
    const std::string_view month = daily ? MonthExtention::EnumName(daily->TypeOfMonth) : std::string_view();
    const auto name = LevelEventName(level->TypeOfLevel(), level->LevelNumber, month, current, level->StarNumber());
    if (!name) return;
    SetDesignEvent(*name);
    // Daily levels end with the design event; the progression event is for normal levels.
    if (level->TypeOfLevel() != LevelType::Normal) return;
    Queue(kGameAnalytics, "NewProgressionEvent",
          Args({{"status", current == StateOfGame::Initialize ? "Start" : "Complete"},
                {"progression01", "Level" + std::to_string(level->LevelNumber)}}));
}

void Analytics::OnIAPClaimed(const IAP& iap) {
    // Prices are whole toman; the services are told rial.
    const long long rial = static_cast<long long>(iap.Cost) * 10;
    // A Cost of 5000 goes out as 50000 to both services. The cast stands before the
    // multiplication, so the product is worked out in long long.
    Queue(kAppMetrica, "ReportRevenue", Args({{"price", rial}, {"currency", "IRR"}}));
    Queue(kGameAnalytics, "NewBusinessEvent",
          Args({{"currency", "IRR"}, {"amount", rial}, {"itemType", "IAP"}, {"itemId", iap.Key}, {"cartType", ""}}));
}

void Analytics::OnCoinChanged(int current, int last) {
    // The amount is the change, not the new balance.
    const long long change = static_cast<long long>(current) - last;
    // The difference is taken in long long because two ints can lie further apart than an int can
    // hold. An unchanged balance is not reported.
    if (change == 0) return;
    // Going from 120 to 70 coins is a change of -50 and goes out as "Sink" with amount 50: flow
    // carries the direction, and the amount is positive.
    Queue(kGameAnalytics, "NewResourceEvent",
          Args({{"flow", change > 0 ? "Source" : "Sink"},
                {"currency", "Coin"},
                {"amount", change > 0 ? change : -change},
                {"itemType", "Coin"},
                {"itemId", "Coin"}}));
}

// The first successful push starts the wait and later ones leave its time alone, so a steady
// stream of events cannot keep putting off the flush. A push that returns false starts no wait.
void Analytics::Queue(const char* service, const char* call, const std::string& args) {
    if (mQueue.Push(service, call, args, world().LocalNow()) && mFirstWaitingAt < 0.0) {
        mFirstWaitingAt = engine::Time::RealTime();
    }
}

void Analytics::Update() {
    // With no wait running, the queue is not even asked for its size.
    if (mFirstWaitingAt < 0.0) return;
    if (engine::Time::RealTime() - mFirstWaitingAt >= FlushAfterSeconds ||
        mQueue.Size() >= static_cast<std::int64_t>(BatchSize)) {
        Flush();
    }
}

// A last attempt before this object goes; calls that cannot be delivered stay queued.
void Analytics::OnDestroy() { Flush(); }

void Analytics::Flush() {
    // Ends the wait first; a failed delivery below starts it again. With neither service present
    // it stays ended, so the next attempt comes after a new call is queued and not on each frame.
    mFirstWaitingAt = -1.0;
    if (!sdk::Vendors::GameAnalytics() && !sdk::Vendors::AppMetrica()) return;  // they wait in the store
    for (;;) {
        // Peek leaves the calls in the store until Drop, so a run that stops between the two sends
        // them again under the same ids. With a batch size of 10, 25 waiting calls go as 10, 10
        // and 5, and the empty batch after them ends the loop.
        const auto batch = mQueue.Peek(BatchSize);
        if (batch.empty()) return;
        for (const auto& call : batch) {
            // Drop takes the id of the last call that went out. With ids 7, 8 and 9 and a failure
            // at 9, it is given 8 and 9 stays first in line; a failure at the very front drops
            // nothing. Stepping back one address works because the batch lies in one block.
            if (!Deliver(call)) {
                // Delivered up to here; the rest waits for the next flush.
                if (&call != &batch.front()) mQueue.Drop((&call - 1)->id);
                // The next try comes after FlushAfterSeconds, or sooner if a full batch is
                // waiting.
                mFirstWaitingAt = engine::Time::RealTime();
                return;
            }
        }
        mQueue.Drop(batch.back().id);
    }
}

// False means that the service is not there and the call has to be kept. An unknown name returns
// true after a warning, because keeping it would block the calls queued behind it.
bool Analytics::Deliver(const AnalyticsQueue::Call& call) {
    // The id and the time of queueing go along, so a call delivered late still carries the moment
    // it was made.
    const sdk::EventStamp stamp{call.id, call.time};
    // Parses without throwing. Text that is not JSON gives a value that is no object, and the two
    // readers below then answer with an empty string and 0, as they do for a missing key or a
    // wrong type.
    const Json a = Json::parse(call.args, nullptr, false);
    auto text = [&](const char* key) { return a.is_object() && a.contains(key) && a[key].is_string() ? a[key].get<std::string>() : std::string(); };
    auto number = [&](const char* key) { return a.is_object() && a.contains(key) && a[key].is_number() ? a[key].get<double>() : 0.0; };
    if (call.service == kGameAnalytics) {
        auto* ga = sdk::Vendors::GameAnalytics();
        if (!ga) return false;
        if (call.name == "Initialize") {
            ga->Initialize(stamp);
        } else if (call.name == "SetCustomDimension01") {
            ga->SetCustomDimension01(text("dimension"), stamp);
        } else if (call.name == "NewProgressionEvent") {
            ga->NewProgressionEvent(text("status") == "Start" ? sdk::GAProgressionStatus::Start
                                                              : sdk::GAProgressionStatus::Complete,
                                    text("progression01"), stamp);
        } else if (call.name == "NewBusinessEvent") {
            ga->NewBusinessEvent(text("currency"), static_cast<int>(number("amount")), text("itemType"), text("itemId"),
                                 text("cartType"), stamp);
        } else if (call.name == "NewResourceEvent") {
            ga->NewResourceEvent(text("flow") == "Source" ? sdk::GAResourceFlowType::Source
                                                          : sdk::GAResourceFlowType::Sink,
                                 text("currency"), static_cast<float>(number("amount")), text("itemType"),
                                 text("itemId"), stamp);
        } else {
            Log::Warning("analytics call " + call.name + " unknown; dropped");
        }
        return true;
    }
    if (call.service == kAppMetrica) {
        auto* am = sdk::Vendors::AppMetrica();
        if (!am) return false;
        if (call.name == "ReportEvent") {
            am->ReportEvent(text("event"), stamp);
        } else if (call.name == "ReportRevenue") {
            am->ReportRevenue({number("price"), text("currency")}, stamp);
        } else {
            Log::Warning("analytics call " + call.name + " unknown; dropped");
        }
        return true;
    }
    return true;  // an unreadable entry: nothing to deliver
}
