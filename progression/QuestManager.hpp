#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/GameRules.hpp"
#include "core/StateOfGame.hpp"
#include "engine/Event.hpp"
#include "engine/Object.hpp"
#include "engine/Singleton.hpp"
#include "persistence/IDataClient.hpp"
#include "progression/Quest.hpp"
#include "progression/QuestSequence.hpp"

class Level;

// The board backgrounds the player owns; 0 without customisation in the world.
int OwnedBoardBackgrounds();

// The daily quests: the catalogue, the live sequence, counting the player's
// actions into it, and drawing a new one on the first start of a new day.
class QuestManager : public engine::Behaviour, public engine::Singleton<QuestManager>, public IDataClient {
public:
    using QuestFinishedCallBack = std::function<void(Quest& quest)>;
    using SequenceFinishedCallBack = std::function<void(QuestSequence& sequence)>;
    static inline engine::Event<Quest&> OnQuestFinished;
    static inline engine::Event<QuestSequence&> OnQuestSequenceFinished;

    static constexpr int UnlockLevel = GameRules::kQuestUnlockLevel;
    static constexpr int kQuestCount = 5;

    // Scene setting: the catalogue. Not resized once the game runs (sequences point into it).
    std::vector<Quest> AvailableQuests;

    bool IsLocked() const;
    QuestSequence* CurrentSequence() const { return mCurrentSequence.get(); }

    void SetQuestDatail(AchivmnetAndQuestType type, int amount);
    void CheckSeqIsFinished();
    void SetSequence(std::vector<Quest*> quests, std::int64_t startDate, int starAmount,
                     std::optional<int> claimedPhase = std::nullopt);
    // Five quests of five different actions, only among those the player can
    // do now: two easy, two normal, one hard.
    std::vector<Quest*> DrawQuests();
    std::int64_t Now() const;
    bool IsFinished() const;

    bool Load() override;
    void Save() override;

    // ---- authored content ---------------------------------------------------
    struct Parsed {
        std::vector<Quest> quests;
        std::string error;  // empty when the file was accepted
        bool ok() const { return error.empty(); }
    };
    // {"quests": [{"type": "MadeMatch", "goal": 20, "hardness": "Easy"}, ...]}
    // Any fault refuses the whole catalogue, with the reason.
    static Parsed Parse(std::string_view json);
    // The catalogue of the file, or none (with an error line): without a
    // catalogue the quests stay empty rather than wrong.
    static std::vector<Quest> LoadFile(const std::filesystem::path& path);

protected:
    void Start() override;

private:
    void OnGameStarted();
    void StartUp();
    void CountLevelEnd(StateOfGame current, StateOfGame last);
    int IndexOf(const Quest* quest) const;

    std::unique_ptr<QuestSequence> mCurrentSequence;
    std::int64_t mLastSequenceSatrt = 0;
    std::vector<Quest*> quests;
    std::vector<int> questAmounts;
    std::vector<bool> qauestClaimed;
    int sequenceStar = 0;
    std::optional<int> mStoredPhase;
    bool mStoredListValid = true;
    // The highest level seen unlocked: a replay of the last level announces an
    // unlock that unlocks nothing, which must not count.
    int mKnownUnlocked = 0;
    // Stars of the level being played already cashed when it started, so the
    // stars it earns are counted whoever cashes them first.
    const Level* mStartedLevel = nullptr;
    int mClaimedAtStart = 0;
    bool mCounting = false;
    std::vector<engine::Subscription> mSubscriptions;
};
