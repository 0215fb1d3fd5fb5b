#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "core/BlockCell.hpp"
#include "core/BoardGrid.hpp"
#include "core/Deal.hpp"
#include "core/Level.hpp"
#include "core/StateOfGame.hpp"
#include "engine/Event.hpp"
#include "engine/Object.hpp"

// The rules engine of one level: the tiles in their buckets (board, deck,
// solved), matching in the deck, completion and loss, and the star bar.
class GamePlayManager : public engine::Behaviour, public engine::Singleton<GamePlayManager> {
public:
    using GameStateChangeCallBack = std::function<void(StateOfGame currentState, StateOfGame lastState)>;
    using BlocksStateChangeCallBack = std::function<void(const BlockList& block, BlockCell::State state)>;
    using MatchMadeCallBack = std::function<void(const BlockList& block)>;
    static inline engine::Event<StateOfGame, StateOfGame> OnGameStateChanged;
    static inline engine::Event<const BlockList&, BlockCell::State> OnBlockStateChanged;
    static inline engine::Event<const BlockList&> OnMatchMade;

    // Game time of the level start or of the last match.
    float lastMatchFindedTime = 0.0f;
    // How long a level start may look for a winnable deal (scene setting).
    DealBudget WinnableBudget;
    // The level being played; set by the deal.
    Level* CurrentLevel = nullptr;
    // The star bar, 0..1: full at the start, drains 1 % per second, +5 % per match.
    float RemainingBar = 0.0f;
    // How fast the bar drains now, per second of game time (0 when it stands still).
    float BarDrainRate() const { return mGameState == StateOfGame::Game ? GameRules::kBarDrainPerSecond : 0.0f; }
    // Deals the last level start made to find a winnable one (1: the first was, or the check is off).
    int LastDealCount = 0;
    // The stars the last completion cashed into coins, first..last (none when
    // first > last): paid and saved with the stars at completion, so the win
    // window's fly-ins only show them arriving.
    struct CashedStars {
        int first = 1;
        int last = 0;
    };
    CashedStars LastCashedStars() const { return mCashed; }

    // Saved-data switch: 0 turns off re-dealing until a deal can be won; missing or 1 keeps it on.
    static constexpr const char* kWinnableDealsKey = "WinnableDeals";

    // The state that holds now. A handler of OnGameStateChanged may be given an
    // outer change after a nested one (see docs/ARCHITECTURE.md): whatever
    // keeps a state of its own reads this, not the event's argument.
    StateOfGame GameState() const { return mGameState; }
    // Counts deals (level starts and retries): what belongs to one level, as
    // the extra deck slot does, is tied to the deal it was made in.
    std::uint64_t DealNumber() const { return mDeals; }
    std::map<BlockCell::State, BlockList>& AllBlocks() { return mBlocks; }
    // The live bucket, created empty when missing.
    BlockList& GetBlocks(BlockCell::State state) { return mBlocks[state]; }

    void StartTheGame() { ChangeGameState(StateOfGame::Initialize); }
    void ChangeGameState(StateOfGame state);
    void ChangeBlockState(const std::shared_ptr<BlockCell>& block, BlockCell::State state);
    // Taken by value: callers may hand in a bucket that this call reorders.
    void ChangeBlocksState(BlockList blocks, BlockCell::State state);
    void CheckDeck();
    void CheckForComplete();
    void CheckForLoss();
    // Deals the ids of the board tiles anew among the same tiles.
    void Shuffle();

    // The deck's capacity now (7 without a DeckManager in the world).
    static int DeckSlotNumber();

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void Initialize();
    void Complete();
    void CashNewStars(Level& level);
    void ArrangePuzzleBlock();
    void CheckToEnablePuzzle(const BlockList& blocks);
    // The cover rule for each tile, in order, against the board as it is now.
    void Evaluate(const std::vector<BlockCell*>& tiles);
    // mGrid holds the board (rebuilt when the board was changed around it).
    bool GridReady();

    StateOfGame mGameState = StateOfGame::NoState;
    std::map<BlockCell::State, BlockList> mBlocks;
    // The board bucket by cell, for the cover rule.
    BoardGrid mGrid;
    // Tiles are only ever dropped by a deal; counting deals tells a running
    // re-evaluation that the tiles it holds are gone.
    std::uint64_t mDeals = 0;
    // Set while a deal nobody listens to places its tiles (see ArrangePuzzleBlock).
    bool mUnobservedDeal = false;
    bool mWithoutGameManager = false;
    CashedStars mCashed;
};
