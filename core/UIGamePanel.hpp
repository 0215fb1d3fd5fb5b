#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "ads/NativeBannerInfo.hpp"

#include "core/BlockCell.hpp"
#include "core/PerksType.hpp"
#include "core/StateOfGame.hpp"
#include "engine/Event.hpp"
#include "engine/Math.hpp"
#include "ui/UIPanel.hpp"

class ScreenNodes;

class GUIPerkButton;
class GUIPuzzleSheet;
class UIBlock;
class UiPromotion;
namespace engine::ui {
class CanvasGroup;
class Image;
class Text;
}  // namespace engine::ui

// The in-level panel: the board of stacked sheet views, the perk buttons and
// the level name. It turns taps on tiles into moves, centres the board on its
// tiles, slides the sheets in and out, hides the board during a pause and
// points at a perk when no match has been found for a while.
class UIGamePanel : public UIPanel, public engine::Singleton<UIGamePanel> {
public:
    void Bind(ScreenNodes& nodes);
    static constexpr int kCellSize = 110;
    static constexpr float kIdleBeforeHint = 40.0f;
    static constexpr float kHintInterval = 15.0f;

    // Scene settings.
    GUIPuzzleSheet* SheetTemplate = nullptr;
    UIBlock* TileTemplate = nullptr;
    engine::ui::Text* LevelNumber = nullptr;
    // The mark of a harder level beside its name.
    engine::GameObject* LevelHard = nullptr;
    UiPromotion* PromotionButton = nullptr;
    engine::GameObject* PuzzlesParent = nullptr;
    engine::GameObject* PerkButtonParent = nullptr;
    engine::ui::Image* BoardImage = nullptr;

    const std::vector<GUIPuzzleSheet*>& AvailablePuzzles() const { return mAvailablePuzzles; }
    const std::vector<GUIPerkButton*>& PerkButtons() const { return mPerks; }
    bool PuzzleShows() const { return mPuzzleShows; }
    // Where MakeAPuzzle put the board, with y up as level designers count it
    // (the node itself lies in the y-down reference space).
    engine::Vector2 BoardOffset() const { return mBoardOffset; }

    void MakeAPuzzle();
    void ShowPuzzles(bool show, bool withAnimation);
    UIBlock* GetCell(const BlockCell& cell) const;
    void RemoveBlock(const std::shared_ptr<BlockCell>& cell);
    void RemoveBlock(const BlockList& cells);
    void AddBlock(const std::shared_ptr<BlockCell>& cell);
    GUIPerkButton* GetPerkButton(PerksType type) const;

    // The perk to point at: an affordable, paid perk usable now, else any
    // unlocked one; a uniformly random one of those. Null when none qualifies.
    static GUIPerkButton* ChooseHighlight(const std::vector<GUIPerkButton*>& buttons);

protected:
    void Awake() override;
    void Update() override;
    engine::Routine Opening() override;
    engine::Routine Closing() override;

private:
    engine::Routine SlidingPuzzles(bool show);
    void OnGameStateChanged(StateOfGame current);
    engine::ui::CanvasGroup* Group();
    // Takes a ready native ad for the promotion button when it holds none.
    void TakeNativeBanner();
    void OnNativeDeleted(const NativeBannerInfo& native);

    std::vector<GUIPuzzleSheet*> mAvailablePuzzles;
    bool mPuzzleShows = true;
    std::vector<GUIPerkButton*> mPerks;
    engine::ui::CanvasGroup* mGroupOfPazzles = nullptr;
    float mLastHintTime = 0.0f;
    engine::Vector2 mBoardOffset{};
    engine::RoutineId mSliding = 0;
    engine::Subscription mGameState;
    std::optional<NativeBannerInfo> mLastNativeInfo;
    engine::Subscription mNativeAvailable;
    engine::Subscription mNativeDeleted;
    engine::Subscription mBoardEquiped;
};
