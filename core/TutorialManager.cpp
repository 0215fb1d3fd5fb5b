/*
 * Decides which lessons are due and runs them through a queue, one on screen at a time. Requests
 * come from the level start and from tiles entering the deck; CheckToStartTutorial drops finished
 * lessons, and StartATutorial queues the window. TutorialFinish stores the flag, frees the screen
 * and pulls the next lesson from the queue.
 */
#include "core/TutorialManager.hpp"

#include <algorithm>
#include <string>
#include <utility>

#include "core/GamePlayManager.hpp"
#include "core/PerkManager.hpp"
#include "core/Tutorial.hpp"
#include "core/TutorialSaveManager.hpp"
#include "engine/Log.hpp"
#include "engine/ui/UiTree.hpp"
#include "persistence/Player.hpp"

using engine::Log;

void TutorialManager::Start() {
    mBlockState = GamePlayManager::OnBlockStateChanged.Subscribe(
        [this](const BlockList&, BlockCell::State state) { OnBlockStateChanged(state); });
}

// The search runs on the first call and its result is kept, so lesson windows added under this
// object later are not found.
const std::vector<Tutorial*>& TutorialManager::AllTutorials() {
    if (!mCollected) {
        engine::ui::FindAllInChildren(gameObject(), mTutorials);
        mCollected = true;
    }
    return mTutorials;
}

void TutorialManager::CheckToStartTutorial(Tutorials type) {
    const auto* saved = TutorialSaveManager::Instance();
    if (!saved) {
        Log::Debug("TutorialSaveManager not built; lessons count as not finished");
    } else if (saved->GetTutorialData(type)) {
        return;
    }
    StartATutorial(type);
}

void TutorialManager::CheckLevelStartTutorials() {
    // Asked for first, so it goes into the queue ahead of the perk lessons.
    CheckToStartTutorial(Tutorials::GamePlayTutorial);
    const auto* player = Player::Instance();
    auto* perks = PerkManager::Instance();
    if (!player || !perks) return;
    for (auto [perk, lesson] : {std::pair{PerksType::Hint, Tutorials::HintTutorial},
                                std::pair{PerksType::Shuffle, Tutorials::ShuffleTutorial}}) {
        const Perk* found = perks->GetPerkWithType(perk);
        // The unlock level itself counts: a player at level 5 gets the lesson of a perk unlocked
        // at 5, but not of one unlocked at 6.
        if (found && player->UnlockedLevel() >= found->UnlockLevel()) CheckToStartTutorial(lesson);
    }
}

void TutorialManager::StartATutorial(Tutorials tutorial) {
    const auto& all = AllTutorials();
    auto found = std::find_if(all.begin(), all.end(), [&](const Tutorial* t) { return t->TutorialType == tutorial; });
    if (found == all.end()) {
        Log::Error(std::string("no lesson window for ") + TutorialsName(tutorial));
        // Nothing is queued or marked as finished, so lessons already waiting are not held up.
        return;
    }
    // Asked for again while on screen (the Undo lesson is asked for at every
    // tile) it must not come back after it is closed.
    if (*found != mInProgressTutorial &&
        std::find(mQueueTutorials.begin(), mQueueTutorials.end(), *found) == mQueueTutorials.end()) {
        mQueueTutorials.push_back(*found);
    }
    CheckForNextTutorial();
}

void TutorialManager::CheckForNextTutorial() {
    if (mInProgressTutorial || mQueueTutorials.empty()) return;
    // The lesson is made current and leaves the queue before it starts, so a finish reported from
    // inside StartTutorial is recognised by TutorialFinish.
    mInProgressTutorial = mQueueTutorials.front();
    mQueueTutorials.pop_front();
    mInProgressTutorial->StartTutorial();
}

void TutorialManager::TutorialFinish(Tutorial* tutorial) {
    if (!tutorial) return;
    // A second close of a lesson already done must not end the next one.
    if (tutorial != mInProgressTutorial) {
        Log::Warning(std::string("lesson ") + TutorialsName(tutorial->TutorialType) + " closed while not on screen");
        return;
    }
    // The flag is stored before the next lesson opens, so a new request for this one is already
    // turned away.
    ChangeTutorialState(tutorial->TutorialType, true);
    // Must be null before the call below, which returns at once while a lesson is current.
    mInProgressTutorial = nullptr;
    CheckForNextTutorial();
}

void TutorialManager::ChangeTutorialState(Tutorials tutorial, bool isFinished) {
    if (auto* saved = TutorialSaveManager::Instance()) {
        saved->ChangeTutorialState(tutorial, isFinished);
    } else {
        Log::Debug("TutorialSaveManager not built; lesson state not kept");
    }
}

void TutorialManager::OnBlockStateChanged(BlockCell::State state) {
    if (state != BlockCell::State::InDeck) return;
    const auto* player = Player::Instance();
    auto* perks = PerkManager::Instance();
    if (!player || !perks) return;
    Perk* undo = perks->GetPerkWithType(PerksType::Undo);
    // Nothing is recorded when the perk is locked or cannot be used, so the next tile entering the
    // deck tries again.
    if (!undo || player->UnlockedLevel() < undo->UnlockLevel() || !undo->IsUsable()) return;
    CheckToStartTutorial(Tutorials::UndoTutorial);
}
