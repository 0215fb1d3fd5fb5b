#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/GameRules.hpp"
#include "core/StateOfGame.hpp"
#include "engine/Event.hpp"
#include "engine/Object.hpp"
#include "engine/Singleton.hpp"
#include "persistence/IDataClient.hpp"
#include "progression/Achivment.hpp"

// The achievements: counting the shared actions into them, recounting those
// that follow the saved game state, and their claims.
class AchivmentManager : public engine::Behaviour, public engine::Singleton<AchivmentManager>, public IDataClient {
public:
    using AchivmentAvailableCallBack = std::function<void(Achivment& achivment)>;
    using AchivmentClaimedCallBack = std::function<void(Achivment& achivment, AchivmentPhase& phase)>;
    static inline engine::Event<Achivment&> OnAchimentAvailable;
    static inline engine::Event<Achivment&, AchivmentPhase&> OnAchivementClaimed;

    static constexpr int UnLockLevel = GameRules::kAchivmentUnlockLevel;

    // Scene setting: the list; not resized once the game runs.
    std::vector<Achivment> Achivments;

    bool Locked() const;
    void AddToAchivment(AchivmnetAndQuestType type, int amount);
    void ChangeAchvmentAmount(AchivmnetAndQuestType type, int amount);
    void AchivmentClaim(Achivment& achivment, AchivmentPhase& phase);
    void AchivmentAvailable(Achivment& achivment);
    bool AnyAchimentAvalable() const;
    // The achievements in the order the window lists them: the unfinished
    // ones from the most advanced down, then the completed ones.
    std::vector<Achivment*> DisplayOrder();

    bool Load() override;
    void Save() override;

    struct Parsed {
        std::vector<Achivment> achivments;
        std::string error;
        bool ok() const { return error.empty(); }
    };
    // {"achievements": [{"type": "PassLevel", "icon": "ui/...", "phases": [{"goal": 10, "reward": 20}, x3]}]}
    static Parsed Parse(std::string_view json);
    static std::vector<Achivment> LoadFile(const std::filesystem::path& path);

protected:
    void Start() override;

private:
    Achivment* Last(AchivmnetAndQuestType type);
    void RecountStars();
    void RecountAtStart();
    void RecountAfterLevel(StateOfGame current);
    int ClaimedChests() const;

    std::vector<engine::Subscription> mSubscriptions;
};
