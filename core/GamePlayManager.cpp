#include "core/GamePlayManager.hpp"

#include "ads/AdManager.hpp"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "core/Deal.hpp"
#include "core/DeckManager.hpp"
#include "core/GameManager.hpp"
#include "core/GameRules.hpp"
#include "core/LevelManager.hpp"
#include "engine/Log.hpp"
#include "engine/Random.hpp"
#include "engine/Time.hpp"
#include "engine/World.hpp"
#include "persistence/DataStore.hpp"
#include "persistence/Player.hpp"
#include "progression/DailyLevel.hpp"
#include "ui/UIWindow.hpp"

using engine::Log;
using State = BlockCell::State;

void GamePlayManager::Awake() {
    // The play scene opened on its own (say from a development shortcut):
    // nothing game-wide exists yet, so start from the start-up scene. The
    // switch waits for the first frame: switching now would tear down the
    // scene while it is still being built.
    if (!GameManager::Instance()) {
        mWithoutGameManager = true;
        Log::Warning("GamePlayManager without a GameManager; loading the Login scene at the first frame");
    }
}

void GamePlayManager::Start() {
    if (!mWithoutGameManager) return;
    int login = world().SceneIndex("Login");
    if (login >= 0) {
        world().LoadScene(login);
    } else {
        Log::Error("GamePlayManager without a GameManager and no Login scene to load");
    }
}

void GamePlayManager::Update() {
    // The bar drains only while the player can play: not under a lesson, a window,
    // a dialog or a full-screen ad.
    if (mGameState == StateOfGame::Game && !UIWindow::AnyOpenIn(world()) && !AdManager::IsVideoPlaying()) {
        RemainingBar = std::clamp(RemainingBar - GameRules::kBarDrainPerSecond * engine::Time::DeltaTime(), 0.0f, 1.0f);
    }
}

void GamePlayManager::ChangeGameState(StateOfGame state) {
    StateOfGame lastState = mGameState;
    mGameState = state;
    if (state == StateOfGame::Complete) Complete();
    if (state == StateOfGame::Initialize) Initialize();
    OnGameStateChanged.Invoke(state, lastState);
}

void GamePlayManager::Initialize() {
    lastMatchFindedTime = static_cast<float>(engine::Time::GameTime());
    ArrangePuzzleBlock();
    RemainingBar = 1.0f;
    ChangeGameState(StateOfGame::Game);
}

void GamePlayManager::Complete() {
    Level* level = CurrentLevel;
    if (!level) {
        Log::Error("a level completed without a level being played; no stars or unlock recorded");
        return;
    }
    level->SetStarCount(GameRules::StarsForBar(RemainingBar));
    CashNewStars(*level);
    if (level->TypeOfLevel() == LevelType::Daily) {
        if (auto* daily = dynamic_cast<DailyLevel*>(level)) daily->Complete(false);
    } else if (level->TypeOfLevel() == LevelType::Normal) {
        if (auto* levels = LevelManager::Instance()) {
            const Player* player = Player::Instance();
            int unlocked = player ? player->UnlockedLevel() : 1;
            if (level->LevelNumber < unlocked) {
                levels->LoadLevel(unlocked);
            } else {
                levels->UnlockNextLevel();
            }
        } else {
            Log::Debug("unlocking the next level skipped: no LevelManager in the world");
        }
    }
    if (auto* store = DataStore::Instance()) {
        store->SaveDatas();
    } else {
        Log::Debug("save after completion skipped: no DataStore in the world");
    }
}

void GamePlayManager::CashNewStars(Level& level) {
    // Paid here, before the save below, so a game killed during the win window
    // keeps the coins with the stars they were paid for.
    mCashed = {level.ClaimedStarNumber() + 1, level.StarNumber()};
    int coins = 0;
    for (int star = mCashed.first; star <= mCashed.last; ++star) coins += level.GetStarCoinAmount(star);
    if (mCashed.first > mCashed.last || !level.ConvertStarToCoin(mCashed.last)) return;
    if (auto* player = Player::Instance()) {
        player->Credit(coins);
    } else {
        Log::Warning("star coins of " + std::to_string(coins) + " not paid: no Player in the world");
    }
}

void GamePlayManager::ChangeBlockState(const std::shared_ptr<BlockCell>& block, State state) {
    ChangeBlocksState(BlockList{block}, state);
}

void GamePlayManager::ChangeBlocksState(BlockList blocks, State state) {
    if (state == State::Solved) RemainingBar = std::clamp(RemainingBar + GameRules::kBarGainPerMatch, 0.0f, 1.0f);
    for (const auto& block : blocks) {
        if (!block) continue;
        block->ChangeState(state);
        // Its own bucket too: a tile moved to the state it is in goes to the
        // end once instead of being listed twice.
        for (auto& [bucketState, bucket] : mBlocks) {
            auto it = std::find(bucket.begin(), bucket.end(), block);
            if (it == bucket.end()) continue;
            bucket.erase(it);
            if (bucketState == State::InPuzzle) mGrid.Remove(block.get());
        }
        mBlocks[state].push_back(block);
        if (state == State::InPuzzle) mGrid.Add(block);
    }
    OnBlockStateChanged.Invoke(blocks, state);
    if (state != State::Solved && !mUnobservedDeal) {
        CheckToEnablePuzzle(blocks);
        CheckDeck();
    }
    if (mGameState == StateOfGame::Game) CheckForComplete();
}

void GamePlayManager::CheckDeck() {
    auto deckIt = mBlocks.find(State::InDeck);
    if (deckIt == mBlocks.end() || deckIt->second.size() <= 2) return;
    const BlockList& deck = deckIt->second;

    // Ids from 0 up to the largest in the deck, in ascending order; only the
    // ids present can match, so only those are visited.
    std::vector<int> ids;
    for (const auto& tile : deck) {
        if (tile->Id() >= 0) ids.push_back(tile->Id());
    }
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    BlockList matches;
    for (int id : ids) {
        std::size_t count = 0;
        for (const auto& tile : deck) count += tile->Id() == id;
        if (count <= 2) continue;
        for (const auto& tile : deck) {
            if (tile->Id() == id) matches.push_back(tile);
        }
    }
    if (matches.size() > 2) {
        ChangeBlocksState(matches, State::Solved);
        lastMatchFindedTime = static_cast<float>(engine::Time::GameTime());
        OnMatchMade.Invoke(matches);
    }
    CheckForLoss();
}

void GamePlayManager::CheckForComplete() {
    if (GetBlocks(State::InPuzzle).empty()) ChangeGameState(StateOfGame::Complete);
}

void GamePlayManager::CheckForLoss() {
    if (static_cast<int>(GetBlocks(State::InDeck).size()) >= DeckSlotNumber()) ChangeGameState(StateOfGame::Loss);
}

int GamePlayManager::DeckSlotNumber() {
    if (const auto* deck = DeckManager::Instance()) return deck->GetDeckSlotNumber();
    return GameRules::kBaseDeckSlotNumber;
}

void GamePlayManager::ArrangePuzzleBlock() {
    ++mDeals;
    mBlocks.clear();
    mGrid.Clear();
    auto* game = GameManager::Instance();
    CurrentLevel = game ? game->CurrentLevel() : nullptr;
    if (!CurrentLevel) {
        Log::Error("nothing to deal: no level is chosen for play");
        return;
    }
    // The catalogue refuses such layouts at start-up; one built another way
    // is refused here rather than drawn from an exhausted pool.
    if (!CurrentLevel->IsCorrect()) {
        Log::Error("level " + std::to_string(CurrentLevel->LevelNumber) +
                   " is not dealt: its layout is empty, not a multiple of 3 cells, has no tile types "
                   "or has an empty sheet");
        return;
    }

    // A few deals in a hundred cannot be won however well one plays: unless
    // the player turned it off, deal again until perfect play wins.
    std::vector<int> ids;
    if (DataStore::Load(kWinnableDealsKey, true)) {
        WinnableDeal dealt = DealWinnable(*CurrentLevel, engine::Random::Shared(), WinnableBudget);
        ids = std::move(dealt.Ids);
        LastDealCount = dealt.Deals;
    } else {
        ids = DealLayout(*CurrentLevel, engine::Random::Shared());
        LastDealCount = 1;
    }
    GetBlocks(State::InPuzzle).reserve(CurrentLevel->Cells.size());
    // Each placed tile re-evaluates its neighbourhood on the part of the board
    // dealt so far, and the full pass below gives every tile its final value.
    // Only a listener of the tile events could see the values in between, and
    // only a listener of OnBlockStateChanged can reach a tile during the deal:
    // without one, the in-between evaluations (most of a deal's cost) are skipped.
    mUnobservedDeal = !OnBlockStateChanged.HasHandlers();
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const CellData& cell = CurrentLevel->Cells[i];
        auto tile = std::make_shared<BlockCell>();
        tile->SetData(cell.SheetNumber, ids[i], cell.Pos);
        ChangeBlockState(tile, State::InPuzzle);
    }
    mUnobservedDeal = false;
    std::vector<BlockCell*> board;
    board.reserve(GetBlocks(State::InPuzzle).size());
    for (const auto& tile : GetBlocks(State::InPuzzle)) board.push_back(tile.get());
    Evaluate(board);
}

void GamePlayManager::Shuffle() {
    BlockList& board = GetBlocks(State::InPuzzle);
    std::vector<int> pool;
    pool.reserve(board.size());
    for (const auto& tile : board) pool.push_back(tile->Id());
    for (const auto& tile : board) {
        int k = engine::Random::Range(0, static_cast<int>(pool.size()));
        tile->SetID(pool[static_cast<std::size_t>(k)]);
        pool.erase(pool.begin() + k);
    }
}

bool GamePlayManager::GridReady() {
    const BlockList& board = GetBlocks(State::InPuzzle);
    if (!mGrid.Matches(board.size())) mGrid.Rebuild(board);
    return mGrid.Matches(board.size());
}

void GamePlayManager::CheckToEnablePuzzle(const BlockList& blocks) {
    // Nine cells over eight sheets hold a few dozen tiles at most.
    std::vector<BlockCell*> work;
    work.reserve(48 * blocks.size());
    std::vector<const BoardGrid::Entry*> near;
    near.reserve(48);
    for (const auto& block : blocks) {
        if (!block) continue;
        int row = 0, col = 0;
        if (GridReady() && block->GridCell(row, col)) {
            // On whole-number cells "closer than 2" is exactly the 3 x 3 cells around B.
            near.clear();
            for (int dr = -1; dr <= 1; ++dr) {
                for (int dc = -1; dc <= 1; ++dc) {
                    for (const auto& e : mGrid.At(row + dr, col + dc)) near.push_back(&e);
                }
            }
            std::sort(near.begin(), near.end(), [](auto* a, auto* b) { return a->arrival < b->arrival; });
            for (const auto* e : near) work.push_back(e->tile.get());
        } else {
            engine::Vector2 p = block->PositionInSheet();
            for (const auto& tile : GetBlocks(State::InPuzzle)) {
                engine::Vector2 q = tile->PositionInSheet();
                float dx = p.x - q.x, dy = p.y - q.y;
                if (dx * dx + dy * dy < 4.0f) work.push_back(tile.get());
            }
        }
    }
    Evaluate(work);
}

void GamePlayManager::Evaluate(const std::vector<BlockCell*>& tiles) {
    // Each tile is judged against the board as it is at that moment: a
    // touchability handler may move tiles in between, or even deal anew, and
    // then the rest of the list no longer exists.
    const std::uint64_t deal = mDeals;
    for (BlockCell* tile : tiles) {
        if (mDeals != deal) return;
        if (tile->OnGrid() && GridReady()) {
            tile->CheckForDisable(mGrid);
        } else {
            tile->CheckForDisable(GetBlocks(State::InPuzzle));
        }
    }
}
