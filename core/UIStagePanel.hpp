#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/Math.hpp"
#include "engine/Singleton.hpp"
#include "engine/ui/Layout.hpp"
#include "ui/UIPanel.hpp"

class ScreenNodes;

namespace engine::ui {
class Image;
class Text;
class ScrollRect;
}  // namespace engine::ui
class NormalLevel;
class ProgressGift;
class UILevelButton;
class UILevelChest;

// One place of the map's grid: a level, or a chest right after the level that earns it.
struct MapItem {
    enum class Kind { Level, Chest };
    Kind kind = Kind::Level;
    int index = 0;  // into the available levels, or into the available chests
    bool operator==(const MapItem&) const = default;
};

// The grid order of levelCount levels with a chest after each of chestLevels
// (level numbers, in order). A chest placed past the last level closes the grid.
std::vector<MapItem> MapItems(int levelCount, const std::vector<int>& chestLevels);

// The level map: every main level in a scrolling grid, the progress chests
// among them, and the stars collected against the stars there are. Only the
// rows on screen (and one spare row each side) have views; the views are
// copies of the first button (and chest), handed from row to row as the map
// scrolls, so the 2120 levels cost what two dozen do.
class UIStagePanel : public UIPanel, public engine::Singleton<UIStagePanel> {
public:
    // The grid of levels and the chest part are settings of its description.
    void Bind(ScreenNodes& nodes);
    engine::ui::Text* StarNumber = nullptr;
    // The map's scroll view; its content holds the views.
    engine::ui::ScrollRect* Map = nullptr;
    // The grid's cells, spacing and inner margins (placed by the panel itself).
    engine::ui::GridLayoutSettings LevelLayout{};
    int SpareRows = 1;
    // Makes one more chest view under the content. A chest view cannot be copied
    // (what it opens is bound when it is built), so the scene hands over its builder.
    std::function<UILevelChest*(engine::GameObject& content)> MakeChest;
    // Where a chest sits from the centre of its cell (level buttons fill theirs).
    engine::Vector2 ChestOffset{};
    // The map's own opaque sky, so the software renderer redraws only the map
    // while it scrolls and not the menu's scenery beneath; it follows the menu's day and night.
    engine::ui::Image* Backdrop = nullptr;
    std::string DayBackdrop = "backgrounds/0";
    std::string NightBackdrop = "backgrounds/6";

    const std::vector<MapItem>& items() const { return mItems; }
    int PerRow() const;
    int RowCount() const { return RowCountFor(mItems.size()); }
    int RowCountFor(std::size_t count) const;
    // The height the grid's container takes for its items (or for count items).
    float GridHeight() const { return GridHeightFor(mItems.size()); }
    float GridHeightFor(std::size_t count) const;
    // The cell of item i inside the content, from its top-left corner.
    engine::ui::Rect CellRect(int item) const;
    // The shown view of a level, while its row is on screen (or in a spare row).
    UILevelButton* ButtonOfLevel(int levelNumber) const;
    const std::vector<UILevelButton*>& buttons() const { return mButtons; }
    const std::vector<UILevelChest*>& chests() const { return mChests; }
    // The shown view of the a-th available chest, while its row is on screen.
    UILevelChest* ChestView(int a) const;
    // Centres the row of the level in the viewport, at once.
    void ScrollToLevel(int levelNumber);

protected:
    engine::Routine Opening() override;
    engine::Routine Closing() override;

private:
    void Init();
    void Refresh();
    void Bind(float offset, bool force);
    float RootWidth() const;
    UILevelButton* ButtonSlot(std::size_t slot);
    UILevelChest* ChestSlot(std::size_t slot);
    void Place(engine::GameObject& view, int item, bool cellSized) const;

    std::vector<UILevelButton*> mButtons;
    std::vector<int> mButtonItem;  // the item each button shows, -1 when idle
    std::vector<UILevelChest*> mChests;
    std::vector<int> mChestItem;
    std::vector<ProgressGift*> mGifts;
    bool mIsInit = false;
    engine::GameObject* mContent = nullptr;
    std::vector<NormalLevel*> mLevels;
    std::vector<MapItem> mItems;
    std::size_t mPoolSize = 0;
};
