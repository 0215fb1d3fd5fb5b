/*
 * Builds the board's sheet views from the tiles the rules hold in the puzzle and keeps them in
 * mAvailablePuzzles, where the index is the sheet number. Opening fills in the level's details,
 * builds the board hidden, slides it in and then brings on the perk buttons; Closing runs the way
 * out and switches the panel off. Between the two, RemoveBlock sends a tile's view to the deck,
 * AddBlock brings a returning tile back, and Update times the perk highlights. Event handlers set
 * up in Awake follow the game state, the native ads and the chosen board background.
 */
#include "core/UIGamePanel.hpp"

#include "ads/AdManager.hpp"

#include <algorithm>
#include <string>

#include "core/GUIPerkButton.hpp"
#include "core/GUIPuzzleSheet.hpp"
#include "core/GameManager.hpp"
#include "core/GamePlayManager.hpp"
#include "core/GameRules.hpp"
#include "core/Level.hpp"
#include "core/Perk.hpp"
#include "core/PerkManager.hpp"
#include "core/TutorialManager.hpp"
#include "core/UIBlock.hpp"
#include "core/UIDeck.hpp"
#include "engine/Log.hpp"
#include "engine/Random.hpp"
#include "engine/Time.hpp"
#include "engine/World.hpp"
#include "engine/ui/Components.hpp"
#include "engine/ui/UiTree.hpp"
#include "persistence/Player.hpp"
#include "presentation/FxManager.hpp"
#include "progression/CustomizeManager.hpp"
#include "presentation/SoundManager.hpp"
#include "ui/UIDropItem.hpp"
#include "ui/ScreenNodes.hpp"
#include "ads/UiPromotion.hpp"

using engine::Log;
using engine::Vector2;
using Side = GUIPuzzleSheet::AnimtionTransition;
using State = BlockCell::State;

void UIGamePanel::Awake() {
    engine::ui::FindAllInChildren(gameObject(), mPerks);
    for (GUIPerkButton* button : mPerks) button->Initialze();
    // The board shows the state that holds when the event arrives: after a
    // change made inside another handler, the argument may be an outer, stale one.
    mGameState = GamePlayManager::OnGameStateChanged.Subscribe([this](StateOfGame current, StateOfGame) {
        const auto* play = GamePlayManager::Instance();
        OnGameStateChanged(play ? play->GameState() : current);
    });
    // A native ad that arrives while the level is shown and the button holds none is shown at once.
    mNativeAvailable = AdManager::OnNativeAvailable.Subscribe([this](const NativeBannerInfo&) {
        // A hidden panel leaves the ad alone; Opening asks for a ready one itself.
        if (gameObject().activeSelf()) TakeNativeBanner();
    });
    mNativeDeleted = AdManager::OnNativeDeleted.Subscribe([this](const NativeBannerInfo& native) { OnNativeDeleted(native); });
    mBoardEquiped = CustomizeManager::OnCustomeEquiped.Subscribe([this](Custom& custom, bool) {
        if (BoardImage && custom.TypeOfCustome() == Custom::CustomeType::BoardBackground) {
            BoardImage->picture = custom.Background;
        }
    });
}

// At most one ad is held at a time. Its info is kept so that OnNativeDeleted and Closing can later
// take that same ad off the button.
void UIGamePanel::TakeNativeBanner() {
    if (mLastNativeInfo || !PromotionButton) return;
    auto native = AdManager::GetNativeBanner(AdZoneType::NativeBanner);
    if (!native) return;
    mLastNativeInfo = *native;
    PromotionButton->Enable(*native, true);
}

void UIGamePanel::OnNativeDeleted(const NativeBannerInfo& native) {
    // Only the ad on the button matters here; the deletion of another one must not clear it. After
    // the reset, TakeNativeBanner can accept a new ad.
    if (!mLastNativeInfo || !mLastNativeInfo->SameAd(native)) return;
    if (PromotionButton) PromotionButton->Disable(native, true);
    mLastNativeInfo.reset();
}

// Found or added on first use, then cached. The result is null only while there is no
// PuzzlesParent.
engine::ui::CanvasGroup* UIGamePanel::Group() {
    if (!mGroupOfPazzles && PuzzlesParent) {
        mGroupOfPazzles = PuzzlesParent->GetComponent<engine::ui::CanvasGroup>();
        if (!mGroupOfPazzles) mGroupOfPazzles = &PuzzlesParent->AddComponent<engine::ui::CanvasGroup>();
    }
    return mGroupOfPazzles;
}

void UIGamePanel::OnGameStateChanged(StateOfGame current) {
    auto* group = Group();
    if (!group) return;
    const bool paused = current == StateOfGame::Pause;
    // Alpha alone would leave invisible tiles that still take taps, so input is switched off along
    // with the picture.
    group->alpha = paused ? 0.0f : 1.0f;
    group->interactable = !paused;
    group->blocksRaycasts = !paused;
}

void UIGamePanel::MakeAPuzzle() {
    auto* game = GamePlayManager::Instance();
    if (!game || !PuzzlesParent || !SheetTemplate || !TileTemplate) {
        Log::Error("the board cannot be built: the rules engine or a board template is missing");
        return;
    }
    const BlockList& board = game->GetBlocks(State::InPuzzle);
    // With no tiles top stays -1: bySheet is empty, no sheet is built and the loop further down
    // removes every old view.
    int top = -1;
    bool anyEven = false;
    float minRow = 0, maxRow = 0, minCol = 0, maxCol = 0;
    for (const auto& tile : board) {
        top = std::max(top, tile->SheetNumber());
        // Only even-numbered sheets count toward the centre. In a tile's position x is the row and
        // y the column.
        if (tile->SheetNumber() % 2 != 0) continue;
        const Vector2 p = tile->PositionInSheet();
        if (!anyEven) {
            minRow = maxRow = p.x;
            minCol = maxCol = p.y;
            anyEven = true;
        }
        minRow = std::min(minRow, p.x);
        maxRow = std::max(maxRow, p.x);
        minCol = std::min(minCol, p.y);
        maxCol = std::max(maxCol, p.y);
    }
    std::vector<BlockList> bySheet(static_cast<std::size_t>(top + 1));
    for (const auto& tile : board) {
        if (tile->SheetNumber() >= 0) bySheet[static_cast<std::size_t>(tile->SheetNumber())].push_back(tile);
    }
    for (int d = 0; d <= top; ++d) {
        // Existing sheet views are refilled and new ones are made only when the board is deeper
        // than before. Appending in order keeps index and sheet number equal, which GetCell relies
        // on.
        if (d >= static_cast<int>(mAvailablePuzzles.size())) {
            engine::GameObject& node = engine::ui::Instantiate(SheetTemplate->gameObject(), PuzzlesParent);
            node.SetName("Sheet" + std::to_string(d));
            auto* sheet = node.GetComponent<GUIPuzzleSheet>();
            sheet->SetSheetNumber(d);
            mAvailablePuzzles.push_back(sheet);
        }
        mAvailablePuzzles[static_cast<std::size_t>(d)]->Create(bySheet[static_cast<std::size_t>(d)], *TileTemplate,
                                                               kCellSize);
    }
    // Views left over from a deeper board go. Each is taken out of the list before it is
    // destroyed, so the list never holds a destroyed sheet.
    while (static_cast<int>(mAvailablePuzzles.size()) > top + 1) {
        GUIPuzzleSheet* last = mAvailablePuzzles.back();
        mAvailablePuzzles.pop_back();
        last->Disable();
        world().Destroy(last->gameObject());
    }
    // A board a shuffle left without even-sheet tiles keeps its place.
    if (!anyEven) return;
    auto* manager = GameManager::Instance();
    const int c = ((manager ? manager->ColoumNumber : GameRules::kColoumNumber) + 1) / 2;
    const float cell = static_cast<float>(kCellSize);
    // Moves the middle of the tiles to the middle of the grid. With 9 columns c is 5; tiles in
    // rows 1 to 4 and columns 2 to 5 give x (5 - 3.5) * 110 = 165 and y (2.5 - 5) * 110 = -275, so
    // the node is placed at 165, 275.
    mBoardOffset = {(static_cast<float>(c) - (minCol + maxCol) / 2.0f) * cell,
                    ((minRow + maxRow) / 2.0f - static_cast<float>(c)) * cell};
    if (auto* rect = PuzzlesParent->GetComponent<engine::ui::RectTransform>()) {
        rect->anchoredPosition = {mBoardOffset.x, -mBoardOffset.y};
    }
}

void UIGamePanel::ShowPuzzles(bool show, bool withAnimation) {
    // A new request replaces a slide in progress. The stopped routine never reaches its own reset
    // of mSliding, so that is done here.
    if (mSliding) {
        StopRoutine(mSliding);
        mSliding = 0;
    }
    if (!withAnimation) {
        for (GUIPuzzleSheet* sheet : mAvailablePuzzles) sheet->Show(show);
        mPuzzleShows = show;
        return;
    }
    // Asking for the state the board already has plays a full round trip: a shown board slides
    // out, waits and slides back in. The flag is set before the slide ends, so PuzzleShows tells
    // the target, not the progress.
    const bool again = show == mPuzzleShows;
    mPuzzleShows = show;
    if (again) {
        // The panel and the flag are passed as parameters, not captured: a coroutine copies its
        // parameters into its frame, while captures would die with the temporary lambda at the
        // first suspension.
        mSliding = StartRoutine([](UIGamePanel* self, bool s) -> engine::Routine {
            co_await self->SlidingPuzzles(!s);
            co_await engine::WaitForSecondsRealtime(0.3);
            co_await self->SlidingPuzzles(s);
            co_await engine::WaitForSecondsRealtime(0.3);
            self->mSliding = 0;
        }(this, show));
    } else {
        mSliding = StartRoutine([](UIGamePanel* self, bool s) -> engine::Routine {
            co_await self->SlidingPuzzles(s);
            self->mSliding = 0;
        }(this, show));
    }
}

engine::Routine UIGamePanel::SlidingPuzzles(bool show) {
    Side side = Side::Right;
    const int count = static_cast<int>(mAvailablePuzzles.size());
    for (int k = 0; k < count; ++k) {
        // Sheets come in from number 0 upward and leave from the highest down. With three sheets
        // that is 0, 1, 2 for showing and 2, 1, 0 for hiding.
        const int i = show ? k : count - 1 - k;
        // A rebuild meanwhile may have dropped views.
        if (i >= static_cast<int>(mAvailablePuzzles.size())) continue;
        GUIPuzzleSheet* sheet = mAvailablePuzzles[static_cast<std::size_t>(i)];
        // A solved sheet is switched without sound, side or delay, so the player does not wait for
        // it. The side still advances, cycling through the four.
        if (!sheet->IsSolved()) {
            if (auto* sound = SoundManager::Instance()) sound->Play(sound->PuzzleSwipe);
            sheet->Show(show, side);
            co_await engine::WaitForSecondsRealtime(0.1);
        } else {
            sheet->Show(show);
        }
        side = static_cast<Side>((static_cast<int>(side) + 1) % 4);
    }
}

UIBlock* UIGamePanel::GetCell(const BlockCell& cell) const {
    const int sheet = cell.SheetNumber();
    if (sheet < 0 || sheet >= static_cast<int>(mAvailablePuzzles.size())) return nullptr;
    return mAvailablePuzzles[static_cast<std::size_t>(sheet)]->GetBlock(cell);
}

void UIGamePanel::RemoveBlock(const std::shared_ptr<BlockCell>& cell) {
    if (!cell) return;
    UIBlock* view = GetCell(*cell);
    // The view at this place may show another tile by now, so it is used only if it holds this
    // very cell.
    if (view && view->Cell == cell) {
        if (auto* fx = FxManager::Instance()) fx->GenerateExplodEffect(fx->AtWorld(UIDropItem::WorldCenter(view->gameObject())));
        view->GoToDeck();
        return;
    }
    // Not on the board view (a stale view): the row still has to show it.
    if (auto* deck = UIDeck::Instance()) {
        // Queues the arrangement and applies it at once, as if the flight had already ended.
        deck->MakeASet(cell, true);
        deck->AddBlockFromPuzzle(cell);
    }
}

void UIGamePanel::RemoveBlock(const BlockList& cells) {
    for (const auto& cell : cells) RemoveBlock(cell);
}

void UIGamePanel::AddBlock(const std::shared_ptr<BlockCell>& cell) {
    if (!cell) return;
    auto* game = GamePlayManager::Instance();
    // A tile that landed after its level was dealt anew, or that left the
    // board again while flying, has no place on this board.
    if (!game || cell->CurrentState() != State::InPuzzle) return;
    // The state alone is not enough: a tile from an earlier deal can still say InPuzzle, but it is
    // not in the current list.
    const BlockList& board = game->GetBlocks(State::InPuzzle);
    if (std::find(board.begin(), board.end(), cell) == board.end()) return;
    if (UIBlock* view = GetCell(*cell)) view->MakeAvailable(cell);
}

GUIPerkButton* UIGamePanel::GetPerkButton(PerksType type) const {
    for (GUIPerkButton* button : mPerks) {
        if (button->Type == type) return button;
    }
    return nullptr;
}

GUIPerkButton* UIGamePanel::ChooseHighlight(const std::vector<GUIPerkButton*>& buttons) {
    std::vector<GUIPerkButton*> candidates;
    for (GUIPerkButton* button : buttons) {
        Perk* perk = button->perk();
        // A locked perk is never pointed at: the player could not use it.
        if (perk && !perk->IsLock() && perk->PerkAvaialble() && !perk->IsFree() && perk->IsUseable()) {
            candidates.push_back(button);
        }
    }
    // When no perk passes the strict test, having a perk that is not locked is enough, even if it
    // cannot be used right now.
    if (candidates.empty()) {
        for (GUIPerkButton* button : buttons) {
            if (button->perk() && !button->perk()->IsLock()) candidates.push_back(button);
        }
    }
    if (candidates.empty()) return nullptr;
    // The upper bound has to be exclusive here, since size() is not a valid index.
    return candidates[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(candidates.size())))];
}

void UIGamePanel::Update() {
    auto* game = GamePlayManager::Instance();
    if (!game || game->GameState() != StateOfGame::Game) return;
    const float now = static_cast<float>(engine::Time::GameTime());
    // Both waits must be over. After a match at 100 s the first highlight comes just past 140 s,
    // and with no new match the next one just past 155 s.
    if (now - game->lastMatchFindedTime <= kIdleBeforeHint || now - mLastHintTime <= kHintInterval) {
        // The next highlight comes on time even when nothing else moves.
        const float next = std::max(game->lastMatchFindedTime + kIdleBeforeHint, mLastHintTime + kHintInterval);
        // The test above still waits at exact equality, so the frame is asked for a millisecond
        // later.
        world().WantFrameAtGameTime(static_cast<double>(next) + 1e-3);
        return;
    }
    // Recorded even when no button qualifies, so the next try comes after the interval and not on
    // the next frame.
    mLastHintTime = now;
    if (GUIPerkButton* button = ChooseHighlight(mPerks)) button->BoldIt();
}

engine::Routine UIGamePanel::Opening() {
    if (const auto* customise = CustomizeManager::Instance(); customise && BoardImage) {
        if (const auto* board = customise->CurrendBoardBackground()) BoardImage->picture = board->Background;
    }
    auto* manager = GameManager::Instance();
    if (PerkButtonParent) {
        if (auto* rect = PerkButtonParent->GetComponent<engine::ui::RectTransform>()) {
            // Above a standard banner when one is shown (the reference space has y down).
            rect->anchoredPosition = {0.0f, manager && manager->IsStandardAdsAvailable() ? -132.0f : -6.0f};
        }
    }
    if (LevelNumber) LevelNumber->gameObject().SetActive(false);
    const auto* player = Player::Instance();
    if (player && manager && player->UnlockedLevel() > manager->InterstialVideoStartLevel) {
        AdManager::RequestNativeBanner(AdZoneType::NativeBanner);
    }
    TakeNativeBanner();
    if (LevelNumber && manager && manager->CurrentLevel()) LevelNumber->text = manager->CurrentLevel()->Name();
    if (LevelHard) {
        const Level* level = manager ? manager->CurrentLevel() : nullptr;
        LevelHard->SetActive(level && level->TypeOfLevel() == LevelType::Normal && GameRules::IsHardLevel(level->LevelNumber));
    }
    MakeAPuzzle();
    // Hidden in the same step as it is built, so the full board never flashes up. This also sets
    // mPuzzleShows to false, without which the animated call below would slide the board out
    // before sliding it in.
    ShowPuzzles(false, false);
    if (LevelNumber) LevelNumber->gameObject().SetActive(true);
    co_await engine::WaitForSecondsRealtime(0.2);

    ShowPuzzles(true, true);
    co_await engine::WaitForSecondsRealtime(0.5);

    for (GUIPerkButton* button : mPerks) {
        button->Refresh();
        button->Show(true, true, button->perk() && button->perk()->IsLock());
        co_await engine::WaitForSecondsRealtime(0.03);
    }
    co_await engine::WaitForSecondsRealtime(0.13);
    co_await engine::WaitForSecondsRealtime(0.5);
    if (auto* tutorials = TutorialManager::Instance()) {
        tutorials->CheckLevelStartTutorials();
    } else {
        Log::Debug("level tutorials not asked for: no TutorialManager in the world");
    }
}

engine::Routine UIGamePanel::Closing() {
    if (mLastNativeInfo && PromotionButton) PromotionButton->Disable(*mLastNativeInfo, true);
    // Forgotten even without a button; while an ad is held, TakeNativeBanner would refuse a new
    // one at the next opening.
    mLastNativeInfo.reset();
    ShowPuzzles(false, true);
    co_await engine::WaitForSecondsRealtime(0.3);
    for (GUIPerkButton* button : mPerks) {
        button->Show(false, true, button->perk() && button->perk()->IsLock());
        co_await engine::WaitForSecondsRealtime(0.1);
    }
    co_await engine::WaitForSecondsRealtime(0.3);
    // Comes last because an inactive panel would cut off the slides and the buttons' exit.
    gameObject().SetActive(false);
}

// Has to run before the panel opens: MakeAPuzzle gives up without the two templates and
// PuzzlesParent, while the label, picture and ad button are skipped when null.
void UIGamePanel::Bind(ScreenNodes& nodes) {
    SheetTemplate = nodes.Get<GUIPuzzleSheet>("Templates/Sheet");
    TileTemplate = nodes.Get<UIBlock>("Templates/Cell");
    LevelNumber = nodes.Get<engine::ui::Text>("LevelName");
    LevelHard = nodes.Node("LevelName/Hard");
    PuzzlesParent = nodes.Node("Board/PuzzlesParent");
    PerkButtonParent = nodes.Node("Perks");
    BoardImage = nodes.Get<engine::ui::Image>("BoardImage");
    PromotionButton = nodes.Get<UiPromotion>("Promotion");
}
