#pragma once
#include <string>
#include <vector>

#include "app/Scenarios.hpp"
#include "ui/GUIManager.hpp"

// The scripted starts; each lives in its own file of this folder.
namespace scenarios {

// A later launch at level 23, waiting until the menu has opened.
Scenario Menu();
// The same launch, on to the level map.
Scenario Map();
// From the menu, a window, a question box and a notice over each other.
Scenario Frames();
// Plays level 1 to a win and waits on the end window with its stars and buttons.
Scenario Win();
// Loses level 30 with a full deck and waits on the loss window.
Scenario Loss();
// The same loss, then the second-chance video playing over the game.
Scenario Video();
// A player without coins idles in a level until a perk offers a video and taps it.
Scenario VideoWindow();
// Wins level 1 twice past the interstitial start level: the house interstitial between levels.
Scenario Interstitial();
// Plays the level on screen to a win (closing the first lesson) and waits for the end window's buttons.
engine::Routine PlayToAWin(engine::World& world);
// A player past level 40 opens a level and the promotion window of its native ad.
Scenario Promotion();
// Loses level 30 with a full deck and waits until the loss window is up.
engine::Routine LoseLevel30(engine::World& world);
// Pauses level 1 through the header and waits on the pause window.
Scenario Pause();
// A fresh start into level 1 until the how-to-play lesson can be closed.
Scenario Tutorial();
// The hint lesson of level 5, its ring over the hint button.
Scenario PerkLesson();
// First launch: level 1 dealt, tiles tapped into the deck through the board.
Scenario Level();
// A tall layout in play: covered tiles grey under the sheets above.
Scenario LevelStack();
// Opens the first chest from the menu: its big reward on screen, a second queued.
Scenario BigReward();
// The shop opened from the header of the menu.
Scenario Shop();
// The shop's first coin pack tapped: the market's payment sheet on screen.
Scenario Payment();
// The starter offer begun and its window opened over the menu.
Scenario Offer();
// A later launch with a daily gift waiting: the gift panel opens by itself.
Scenario DailyReward();
// A later launch at level 60: the daily challenge's month, the days before today passed but one.
Scenario Daily();

// The customisation window over the menu at level 23: its boards, its tile faces,
// and the question a buyable board asks.
Scenario Customise();
Scenario CustomiseFaces();
Scenario CustomiseBuy();
// A level drawn with the colour-blind-safe faces.
Scenario LevelShapes();
// The transfer window: this device's code, and a code being typed.
Scenario Transfer();
Scenario TransferType();
// The debug panel open over the menu.
Scenario Debug();
// A later launch at level 45: the day's quests, one done and one half way.
Scenario Quests();
// The same launch, on to the achievements.
Scenario Achievements();
// The settings window (sound off), the credits from it, the update window, the rate-us request.
Scenario Settings();
Scenario Credits();
Scenario Update();
Scenario RateUs();

// A later launch at level 23 with two wheel tickets: the wheel opened from the menu, turning after a ticket's tap.
Scenario Wheel();

// Saved progress of a player who has reached unlockedLevel, written before the first frame.
void SeedProgress(int unlockedLevel);
// For scripts that play level 1 from a fresh start: waits for the how-to-play
// lesson and closes it as a player would, once it can be closed; returns at
// once when no lesson comes up.
engine::Routine CloseHowToPlay(engine::World& world);
// From the menu of a later launch, through the feature button a player taps, to its panel at rest.
engine::Routine OpenFeature(engine::World& world, const char* button, Panels panel);

std::vector<Scenario> All();

}  // namespace scenarios
