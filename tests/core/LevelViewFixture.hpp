#pragma once
#include <memory>
#include <string>
#include <vector>

#include "app/GameRoot.hpp"
#include "core/BlockCell.hpp"
#include "core/CellData.hpp"
#include "core/NormalLevel.hpp"
#include "tests/support/RecordingAudio.hpp"
#include "tests/support/WorldFixture.hpp"

class UIBlock;

namespace testsupport {

// The real composition root on a first launch, played until level 1 is on
// screen; helpers tap tiles through the board as a player would.
class LevelViewTest : public WorldTest {
protected:
    // Boots, runs the start-up screen and, on a first launch, the level panel's opening.
    void Boot();
    // Deals a layout of the test's own through the real panel and waits for its opening.
    void Play(std::vector<CellData> cells, int types);
    // Deals a tile on sheet 1 covering four of sheet 0 (and four open ones beside); returns a covered one.
    std::shared_ptr<BlockCell> PlayACoveredLayout();
    void TearDown() override;

    // Frames of the game's world (the fixture's own world stays empty).
    void Step(double dt = 1.0 / 60.0);
    void StepFrames(int frames, double dt = 1.0 / 60.0);
    void StepSeconds(double seconds, double dt = 1.0 / 60.0);

    // A touchable board tile of picture id (null when there is none).
    std::shared_ptr<BlockCell> Touchable(int id) const;
    // The distinct pictures on the board, in board order.
    std::vector<int> Pictures() const;
    // Taps the tile's picture through the event system.
    bool Tap(const std::shared_ptr<BlockCell>& tile);
    std::shared_ptr<BlockCell> TapPicture(int id);
    UIBlock* View(const BlockCell& tile) const;
    // The pictures the deck row shows, slot by slot (-1: empty).
    std::vector<int> Row() const;
    std::vector<std::string> ShownAlerts();
    int Played(const std::string& clip) const;

    static std::vector<CellData> Grid(int sheet, int rows, int cols, int firstRow = 1, int firstCol = 1);

    std::unique_ptr<GameRoot> root;
    RecordingAudio* audio = nullptr;
    std::shared_ptr<NormalLevel> level;
};

}  // namespace testsupport
