/*
 * Runs a whole game from a test on a clock that moves only when told to. Boot comes first: it
 * builds the root, loads the content and steps frames until start-up is over; Play then puts a
 * chosen layout on the board. All waiting goes through Step, so no animation or timer advances
 * between two calls of a test. The query helpers read the live managers and views, while taps are
 * sent through the event system by node path.
 */
#include "tests/core/LevelViewFixture.hpp"

#include <algorithm>

#include "core/GUIDeckSlot.hpp"
#include "core/GameManager.hpp"
#include "core/GamePlayManager.hpp"
#include "core/UIBlock.hpp"
#include "core/UIDeck.hpp"
#include "core/UIGamePanel.hpp"
#include "engine/Audio.hpp"
#include "engine/ui/Components.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/UiTree.hpp"
#include "ui/UIAlert.hpp"
#include "ui/UIManager.hpp"

namespace testsupport {

using State = BlockCell::State;

// Preferences a test relies on, such as coins or the launch count, must be set before this call,
// because the game is built and started here.
void LevelViewTest::Boot() {
    ResetGlobals();
    // These play the board and the perks themselves: a lesson would lie over them.
    for (const char* lesson : {"GamePlayTutorial", "HintTutorial", "ShuffleTutorial", "UndoTutorial"}) {
        prefs().SetInt(lesson, 1);
    }
    auto recording = std::make_unique<RecordingAudio>();
    // Ownership moves to the audio service on the next line, so the plain pointer for reading the
    // recording has to be taken first.
    audio = recording.get();
    engine::Audio::Install(std::move(recording));
    root = std::make_unique<GameRoot>(clock, wallClock);
    ASSERT_TRUE(root->LoadContent(GameRoot::DefaultContentDirectory())) << root->contentError();
    root->Boot();
    // Gives start-up at most 600 frames, ten seconds of game time, and stops as soon as loading is
    // done. The UI manager may not exist in the first frames, hence the null check.
    for (int i = 0; i < 600; ++i) {
        Step();
        if (UIManager::Instance() && UIManager::Instance()->loadingDone()) break;
    }
    ASSERT_NE(UIGamePanel::Instance(), nullptr);
    StepSeconds(2.0);
    // A later launch opens the menu instead; Play starts a level then.
    if (prefs().GetInt("play", 0) <= 1) {
        ASSERT_TRUE(UIGamePanel::Instance()->IsActive());
    }
}

void LevelViewTest::Play(std::vector<CellData> cells, int types) {
    // The game manager receives a plain pointer, so the fixture keeps the level alive in a member
    // rather than a local.
    level = std::make_shared<NormalLevel>();
    level->SetLevelNumber(1);
    level->SetCellsAndTypeNumber(std::move(cells), types);
    ASSERT_TRUE(level->IsCorrect());
    GameManager::Instance()->SetSelectedLevel(level.get());
    GamePlayManager::Instance()->StartTheGame();
    StepSeconds(3.0);
    ASSERT_TRUE(UIGamePanel::Instance()->IsActive());
}

void LevelViewTest::Step(double dt) {
    // The clock moves first so that the frame sees the new time.
    clock.Advance(dt);
    root->world().Step();
}

void LevelViewTest::StepFrames(int frames, double dt) {
    for (int i = 0; i < frames; ++i) Step(dt);
}

void LevelViewTest::StepSeconds(double seconds, double dt) {
    // Repeated additions of 1/60 can end a hair below the target; the small tolerance prevents an
    // extra frame. A wait of 0.25 s is 15 frames.
    const double until = clock.NowSeconds() + seconds - 1e-9;
    while (clock.NowSeconds() < until) Step(dt);
}

void LevelViewTest::TearDown() {
    // The game goes down before the base fixture clears what it was built on.
    root.reset();
    WorldTest::TearDown();
}

std::shared_ptr<BlockCell> LevelViewTest::PlayACoveredLayout() {
    // Nine cells make three pictures of three: a 2 by 2 block, the cover, and four cells in
    // columns 4 to 7, clear of the block.
    auto cells = Grid(0, 2, 2);
    cells.push_back({1, {1, 1}, true});
    for (auto c : Grid(0, 1, 4, 1, 4)) cells.push_back(c);
    Play(cells, 3);
    std::shared_ptr<BlockCell> covered;
    for (const auto& tile : GamePlayManager::Instance()->GetBlocks(State::InPuzzle)) {
        if (!tile->IsTouchAbleInPuzzle()) covered = tile;
    }
    return covered;
}

std::shared_ptr<BlockCell> LevelViewTest::Touchable(int id) const {
    for (const auto& tile : GamePlayManager::Instance()->GetBlocks(State::InPuzzle)) {
        if (tile->Id() == id && tile->IsTouchAbleInPuzzle()) return tile;
    }
    return nullptr;
}

std::vector<int> LevelViewTest::Pictures() const {
    std::vector<int> ids;
    for (const auto& tile : GamePlayManager::Instance()->GetBlocks(State::InPuzzle)) {
        // The search keeps the order of first appearance, which a sorted set would lose.
        if (std::find(ids.begin(), ids.end(), tile->Id()) == ids.end()) ids.push_back(tile->Id());
    }
    return ids;
}

UIBlock* LevelViewTest::View(const BlockCell& tile) const { return UIGamePanel::Instance()->GetCell(tile); }

bool LevelViewTest::Tap(const std::shared_ptr<BlockCell>& tile) {
    UIBlock* view = tile ? View(*tile) : nullptr;
    // A null tile, a missing view and a missing icon all give false, so a failed lookup shows up
    // as a failed tap.
    if (!view || !view->Icon) return false;
    return engine::ui::EventSystem::TapPath(root->world(), engine::ui::PathOf(view->Icon->gameObject()));
}

std::shared_ptr<BlockCell> LevelViewTest::TapPicture(int id) {
    auto tile = Touchable(id);
    // EXPECT is used because ASSERT cannot stand in a function that returns a value.
    EXPECT_TRUE(Tap(tile)) << "picture " << id;
    return tile;
}

std::vector<int> LevelViewTest::Row() const {
    std::vector<int> row;
    for (const GUIDeckSlot* slot : UIDeck::Instance()->Slots()) {
        row.push_back(slot->CurrentBlock() ? slot->CurrentBlock()->Id() : -1);
    }
    return row;
}

std::vector<std::string> LevelViewTest::ShownAlerts() {
    std::vector<UIAlert*> alerts;
    if (auto* layer = engine::ui::FindPath(root->world(), "Alerts")) engine::ui::FindAllInChildren(*layer, alerts);
    std::vector<std::string> texts;
    for (auto* alert : alerts) {
        // Alerts that are still in the tree but no longer active are left out.
        if (alert->gameObject().activeInHierarchy() && alert->AlertText) texts.push_back(alert->AlertText->text);
    }
    return texts;
}

int LevelViewTest::Played(const std::string& clip) const {
    // The count covers everything since Boot, so tests compare it with an earlier reading.
    return static_cast<int>(std::count_if(audio->played.begin(), audio->played.end(),
                                          [&](const auto& p) { return p.second == clip; }));
}

std::vector<CellData> LevelViewTest::Grid(int sheet, int rows, int cols, int firstRow, int firstCol) {
    std::vector<CellData> cells;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            cells.push_back({sheet, {static_cast<float>(firstRow + r), static_cast<float>(firstCol + c)}, true});
        }
    }
    return cells;
}

}  // namespace testsupport
