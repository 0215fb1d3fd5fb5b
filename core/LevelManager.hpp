#pragma once
#include <memory>
#include <vector>

#include "core/NormalLevel.hpp"
#include "engine/Event.hpp"
#include "engine/Object.hpp"
#include "persistence/IDataClient.hpp"

// The main progression: every level in play order, their stars, and which one
// is played next.
class LevelManager : public engine::Behaviour, public engine::Singleton<LevelManager>, public IDataClient {
public:
    // Scene setting: the catalogue, in play order.
    std::vector<std::shared_ptr<NormalLevel>> CrossLevels;

    // The first Player::MaxLevel levels (fewer while the catalogue is shorter).
    std::vector<NormalLevel*> AvailableLevels() const;
    int AvailableStars() const;
    int ClaimedStars() const;

    void LoadLevel(int number);
    void UnlockLevelChange(int number);
    void UnlockNextLevel();

    bool Load() override;
    void Save() override;

protected:
    void Start() override;

private:
    // Null, with an error line, when the catalogue has no such level.
    NormalLevel* GetLevel(int level) const;
    int PlayableCount() const;

    engine::Subscription mGameStarted;
};
