#pragma once
#include <functional>

#include "core/GameRules.hpp"
#include "core/Level.hpp"
#include "engine/Event.hpp"
#include "engine/Object.hpp"

// The app controller, alive for the whole run: the level chosen for the next
// deal, a few tuning numbers, the game-start event and the exit question.
class GameManager : public engine::Behaviour, public engine::Singleton<GameManager> {
public:
    using GameStartedCallBack = std::function<void()>;
    static inline engine::Event<> OnGameStarted;

    // Scene settings.
    int StandardBannerStartLevel = GameRules::kStandardBannerStartLevel;
    int InterstialVideoStartLevel = GameRules::kInterstialVideoStartLevel;
    int ColoumNumber = GameRules::kColoumNumber;
    // Whether the back (escape) key went down this frame; wired by the
    // composition root to the input layer. Unset: there is no back key.
    std::function<bool()> BackKeyDown;
    // Width over height of the main camera; unset while there is no screen.
    std::function<float()> CameraAspect;

    Level* CurrentLevel() const { return mCurrentLevel; }
    void SetSelectedLevel(Level* level) { mCurrentLevel = level; }
    bool IsStandardAdsAvailable() const { return mIsStandardAdsAvailable; }
    bool IsStantdardAdsPossible() const;

    void GameStart();
    void Exit();

protected:
    void Start() override;
    void Update() override;

private:
    Level* mCurrentLevel = nullptr;
    bool mIsStandardAdsAvailable = false;
};
