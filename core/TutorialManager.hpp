#pragma once
#include <cstddef>
#include <deque>
#include <vector>

#include "core/BlockCell.hpp"
#include "core/Tutorials.hpp"
#include "engine/Event.hpp"
#include "engine/Object.hpp"

class Tutorial;

// Shows the lessons one at a time, in the order they were asked for, each
// only until the player has finished it. The lesson windows live under it.
class TutorialManager : public engine::Behaviour, public engine::Singleton<TutorialManager> {
public:
    // Queues the lesson unless it is finished already.
    void CheckToStartTutorial(Tutorials type);
    // Asked by the in-level panel once it has opened: how to play, then the
    // lessons of the perks the player has unlocked, Hint before Shuffle.
    void CheckLevelStartTutorials();
    // Marks the lesson finished and shows the next one waiting.
    void TutorialFinish(Tutorial* tutorial);
    void ChangeTutorialState(Tutorials tutorial, bool isFinished);

    Tutorial* InProgressTutorial() const { return mInProgressTutorial; }
    std::size_t WaitingCount() const { return mQueueTutorials.size(); }

protected:
    void Start() override;

private:
    void StartATutorial(Tutorials tutorial);
    void CheckForNextTutorial();
    const std::vector<Tutorial*>& AllTutorials();
    void OnBlockStateChanged(BlockCell::State state);

    Tutorial* mInProgressTutorial = nullptr;
    std::deque<Tutorial*> mQueueTutorials;
    std::vector<Tutorial*> mTutorials;
    bool mCollected = false;
    engine::Subscription mBlockState;
};
