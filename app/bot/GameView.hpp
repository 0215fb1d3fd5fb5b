#pragma once
#include "core/BlockCell.hpp"
#include "core/PerksType.hpp"
#include "engine/World.hpp"

// Where the bot finds the nodes a player taps, screen by screen. Each returns
// null when that screen is not shown (or not built).
namespace bot::view {

// The view of a board tile.
engine::GameObject* TileButton(engine::World& world, const BlockCell& tile);
// The in-level panel's button of a perk.
engine::GameObject* PerkButton(engine::World& world, PerksType type);

// The end-of-level window, once its final buttons are up.
engine::GameObject* EndWindow(engine::World& world);
engine::GameObject* EndClaimButton(engine::World& world);
engine::GameObject* EndNextButton(engine::World& world);

// The loss window and its buttons.
engine::GameObject* LossWindow(engine::World& world);
engine::GameObject* LossReplayButton(engine::World& world);
engine::GameObject* LossOkButton(engine::World& world);

// The loss window's second chance for a video.
engine::GameObject* LossSecondChanceButton(engine::World& world);

// A full-screen ad playing over the game, and its close control once it may be closed.
engine::GameObject* AdPlaying(engine::World& world);
engine::GameObject* AdCloseButton(engine::World& world);
// The video window's watch button.
engine::GameObject* VideoWindowWatchButton(engine::World& world);
// A perk button offering a free charge for a video.
engine::GameObject* PerkVideoOffer(engine::World& world);

// The pause window's continue button.
engine::GameObject* PauseContinueButton(engine::World& world);

// A lesson shown over the level: the lesson (its identity, for its 4 s) and the button that closes it.
const void* Lesson(engine::World& world);
engine::GameObject* LessonCloseButton(engine::World& world);

// The big reward banner while it shows a reward: a tap skips it.
engine::GameObject* BigRewardButton(engine::World& world);

// The menu's button that starts the unlocked level.
engine::GameObject* MenuStartButton(engine::World& world);
// The menu's quest and achievement buttons, and their badges of a claim waiting.
engine::GameObject* MenuQuestButton(engine::World& world);
engine::GameObject* MenuQuestBadge(engine::World& world);
engine::GameObject* MenuAchivmentButton(engine::World& world);
engine::GameObject* MenuAchivmentBadge(engine::World& world);
// The end window's way home, once its final buttons are up.
engine::GameObject* EndHomeButton(engine::World& world);

}  // namespace bot::view
