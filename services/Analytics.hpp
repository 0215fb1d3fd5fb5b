#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/LevelType.hpp"
#include "core/StateOfGame.hpp"
#include "engine/Event.hpp"
#include "engine/Object.hpp"
#include "engine/Singleton.hpp"
#include "services/AnalyticsQueue.hpp"

class Perk;
class IAP;
enum class AdZoneType;
class Achivment;
class AchivmentPhase;

// Reports what the player does to the two analytics services. Every call on
// a service goes through the durable queue first and reaches the services in
// batches (see AnalyticsQueue).
class Analytics : public engine::Behaviour, public engine::Singleton<Analytics> {
public:
    static constexpr const char* kGameAnalytics = "GameAnalytics";
    static constexpr const char* kAppMetrica = "AppMetrica";

    // Scene settings: a batch goes out this many real seconds after the first
    // call waiting, or as soon as this many wait.
    double FlushAfterSeconds = 2.0;
    std::size_t BatchSize = 32;

    // A named event: an AppMetrica event and GameAnalytics' custom dimension 01. `type` is not used.
    static void SetDesignEvent(const std::string& name, const std::string& type = {});

    // The named event of a level's state change; none for a state that is not
    // reported or a level of another kind. monthName is the daily level's month.
    static std::optional<std::string> LevelEventName(LevelType type, int number, std::string_view monthName,
                                                     StateOfGame state, int stars);

    // Hands every waiting call to the services, a batch at a time.
    void Flush();
    std::int64_t Waiting() const { return mQueue.Size(); }

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Queue(const char* service, const char* call, const std::string& args);
    void Design(const std::string& name);
    void OnGameStateChanged(StateOfGame current);
    void OnIAPClaimed(const IAP& iap);
    void OnCoinChanged(int current, int last);
    bool Deliver(const AnalyticsQueue::Call& call);

    AnalyticsQueue mQueue;
    double mFirstWaitingAt = -1.0;
    engine::Subscription mSubscriptions[12];
};
