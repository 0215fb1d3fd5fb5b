/*
 * Lays levels and chests out as one list of grid items and scrolls through it with a small set of
 * reused views. Opening runs Init once, then Refresh, which rebuilds the list and empties the
 * slots, then ScrollToLevel, which sets the offset and forces a bind. After that a scroll change
 * calls Bind, which shows the items near the viewport and hides the other views. Item numbers run
 * over levels and chests together, while an item's index counts within its own kind. mButtonItem
 * and mChestItem hold item numbers and must stay as long as their view lists.
 */
#include "core/UIStagePanel.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/LevelManager.hpp"
#include "core/NormalLevel.hpp"
#include "core/UILevelButton.hpp"
#include "engine/Log.hpp"
#include "engine/ui/Components.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/ScrollRect.hpp"
#include "engine/ui/UiTree.hpp"
#include "persistence/Player.hpp"
#include "progression/ProgressGift.hpp"
#include "progression/ProgressGiftManager.hpp"
#include "progression/UILevelChest.hpp"
#include "presentation/BackGround.hpp"
#include "ui/GUIManager.hpp"
#include "ui/ScreenNodes.hpp"

using engine::GameObject;
using engine::ui::Rect;
using engine::ui::RectTransform;

std::vector<MapItem> MapItems(int levelCount, const std::vector<int>& chestLevels) {
    std::vector<MapItem> items;
    levelCount = std::max(levelCount, 0);
    items.reserve(static_cast<std::size_t>(levelCount) + chestLevels.size());
    for (int i = 0; i < levelCount; ++i) items.push_back({MapItem::Kind::Level, i});
    // Chest a goes to grid position a + its level number: right after that level's
    // button, counting the chests already placed before it.
    for (std::size_t a = 0; a < chestLevels.size(); ++a) {
        const int level = std::clamp(chestLevels[a], 0, levelCount);
        // With 5 levels and chests at levels 2 and 4, the first chest goes to 0 + 2 = 2 and the
        // second to 1 + 4 = 5, giving L1 L2 C1 L3 L4 C2 L5. This relies on chestLevels being in
        // ascending order.
        const std::size_t at = std::min(items.size(), a + static_cast<std::size_t>(level));
        items.insert(items.begin() + static_cast<std::ptrdiff_t>(at), MapItem{MapItem::Kind::Chest, static_cast<int>(a)});
    }
    return items;
}

float UIStagePanel::RootWidth() const {
    // The interface root's frame: the canvas the manager sits on.
    if (auto* gui = GUIManager::Instance()) {
        if (auto* rt = gui->gameObject().GetComponent<RectTransform>()) {
            const float w = rt->ResolvedLocalRect().width;
            // A root without a width yet falls through to the reference width, so PerRow still
            // gets a usable number.
            if (w > 0.0f) return w;
        }
    }
    return engine::ui::kReferenceWidth;
}

// Whole cells that fit across the root: a width of 1000 with a step of 240 gives 4. The result is
// at least 1, which the divisions and remainders by it elsewhere depend on.
int UIStagePanel::PerRow() const {
    const float step = LevelLayout.cellSize.x + LevelLayout.spacing.x;
    if (!(step > 0.0f)) return 1;
    return std::max(1, static_cast<int>(std::floor(RootWidth() / step)));
}

// Rounds up, so a part-filled row counts: at 4 per row, 8 items take 2 rows, 9 take 3 and none
// take 0.
int UIStagePanel::RowCountFor(std::size_t count) const {
    const int k = static_cast<int>(count);
    const int perRow = PerRow();
    return k / perRow + (k % perRow != 0 ? 1 : 0);
}

// Spacing is counted once per row, the last one included. Three rows of 200 with spacing 20 and
// padding 30 at both ends give 3 * 220 + 60 = 720.
float UIStagePanel::GridHeightFor(std::size_t count) const {
    return (LevelLayout.cellSize.y + LevelLayout.spacing.y) * static_cast<float>(RowCountFor(count)) +
           LevelLayout.padding.top + LevelLayout.padding.bottom;
}

Rect UIStagePanel::CellRect(int item) const {
    const int perRow = PerRow();
    const float w = LevelLayout.cellSize.x, h = LevelLayout.cellSize.y;
    const float blockWidth = static_cast<float>(perRow) * w + static_cast<float>(perRow - 1) * LevelLayout.spacing.x;
    float width = RootWidth();
    if (mContent) {
        if (auto* rt = mContent->GetComponent<RectTransform>()) width = rt->ResolvedLocalRect().width;
    }
    // Centres the block of columns in the content: a width of 1080 around a block of 1000 leaves
    // 40 on the left. A block wider than the content starts at 0 instead of a negative place.
    const float x0 = std::max(0.0f, (width - blockWidth) * 0.5f);
    // Farsi reads from the right: the first level of a row is its rightmost cell.
    const int col = perRow - 1 - item % perRow;
    const int row = item / perRow;
    return {x0 + static_cast<float>(col) * (w + LevelLayout.spacing.x),
            LevelLayout.padding.top + static_cast<float>(row) * (h + LevelLayout.spacing.y), w, h};
}

// Must run once: a second run would add another scroll listener. The views found in the scene
// become the first slots of each pool, hidden and marked idle with -1 until Bind gives them an
// item.
void UIStagePanel::Init() {
    mIsInit = true;
    std::vector<UILevelButton*> found;
    engine::ui::FindAllInChildren(gameObject(), found);
    mButtons = found;
    if (Map) {
        mContent = Map->content;
        Map->onValueChanged.push_back([this](float offset) { Bind(offset, false); });
    }
    // Without a scroll view, the parent of the first button serves as the content.
    if (!mContent && !mButtons.empty()) mContent = mButtons.front()->gameObject().parent();
    for (auto* button : mButtons) button->DontShow();
    mButtonItem.assign(mButtons.size(), -1);
    engine::ui::FindAllInChildren(gameObject(), mChests);
    for (auto* chest : mChests) chest->DontShow();
    mChestItem.assign(mChests.size(), -1);
}

// Adds chest views until the slot exists, growing mChestItem in step. Null means that no view
// could be made; Bind then leaves that cell empty and goes on with the next item.
UILevelChest* UIStagePanel::ChestSlot(std::size_t slot) {
    while (mChests.size() <= slot) {
        UILevelChest* chest = nullptr;
        if (MakeChest && mContent) chest = MakeChest(*mContent);
        if (!chest) {
            engine::Log::Warning("the level map has no way to make another chest view; chests past it are not shown");
            return nullptr;
        }
        mChests.push_back(chest);
        mChestItem.push_back(-1);
    }
    return mChests[slot];
}

void UIStagePanel::Place(GameObject& view, int item, bool cellSized) const {
    auto* rt = view.GetComponent<RectTransform>();
    if (!rt) return;
    const Rect cell = CellRect(item);
    // Both anchors sit at the content's origin corner and the pivot in the view's middle, so
    // anchoredPosition is simply the centre of the cell. ChestOffset moves only views that keep
    // their own size.
    rt->anchorMin = rt->anchorMax = {0.0f, 0.0f};
    rt->pivot = {0.5f, 0.5f};
    if (cellSized) rt->sizeDelta = {cell.width, cell.height};
    const engine::Vector2 shift = cellSized ? engine::Vector2{} : ChestOffset;
    rt->anchoredPosition = {cell.x + cell.width * 0.5f + shift.x, cell.y + cell.height * 0.5f + shift.y};
}

// Grows the pool by copying the first button, so at least one must come with the scene. Slots are
// taken modulo mPoolSize, which keeps the copying bounded however far the map scrolls.
UILevelButton* UIStagePanel::ButtonSlot(std::size_t slot) {
    if (mButtons.empty()) return nullptr;
    while (mButtons.size() <= slot) {
        GameObject& copy = engine::ui::Instantiate(mButtons.front()->gameObject(), mContent);
        auto* button = copy.GetComponent<UILevelButton>();
        if (!button) return nullptr;
        mButtons.push_back(button);
        mButtonItem.push_back(-1);
    }
    return mButtons[slot];
}

void UIStagePanel::Refresh() {
    auto* levels = LevelManager::Instance();
    if (StarNumber) {
        StarNumber->text = levels ? std::to_string(levels->ClaimedStars()) + "/" + std::to_string(levels->AvailableStars())
                                  : "0/0";
    }
    mLevels = levels ? levels->AvailableLevels() : std::vector<NormalLevel*>{};
    if (!levels) engine::Log::Warning("the level map has no level catalogue to show");
    std::vector<int> chestLevels;
    // Rebuilt together with mItems, because a chest item's index points into this list.
    mGifts.clear();
    if (auto* gifts = ProgressGiftManager::Instance()) {
        mGifts = gifts->AvailableGift();
        for (const ProgressGift* gift : mGifts) chestLevels.push_back(gift->LevelNumber());
    } else {
        engine::Log::Debug("level map chests not placed: no ProgressGiftManager in the world");
    }
    mItems = MapItems(static_cast<int>(mLevels.size()), chestLevels);

    const float rowHeight = LevelLayout.cellSize.y + LevelLayout.spacing.y;
    const float viewport = Map ? Map->viewportHeight() : engine::ui::kReferenceHeight;
    // The extra row covers a viewport that starts partway through a row. A viewport of 800 over
    // rows of 220 needs 4 rows when rounded up, but can touch 5.
    const int visibleRows = rowHeight > 0.0f ? static_cast<int>(std::ceil(viewport / rowHeight)) + 1 : 1;
    // Room for every item Bind can show at once. With those 5 rows, one spare row on each side and
    // 4 per row, that is 4 * 7 = 28 slots.
    mPoolSize = static_cast<std::size_t>(PerRow()) * static_cast<std::size_t>(visibleRows + 2 * SpareRows);
    // The item numbers held by the slots belong to the old list. Kept, they would make Bind take a
    // view for up to date, or ChestView read the wrong entry of the new list.
    for (std::size_t i = 0; i < mButtons.size(); ++i) {
        mButtons[i]->DontShow();
        mButtonItem[i] = -1;
    }
    for (std::size_t i = 0; i < mChests.size(); ++i) {
        mChests[i]->DontShow();
        mChestItem[i] = -1;
    }
    // Comes last, so that a scroll callback raised from here would find the items, pool size and
    // idle slots already rebuilt.
    if (Map) Map->SetContentHeight(GridHeight());
}

void UIStagePanel::ScrollToLevel(int levelNumber) {
    int item = -1;
    for (std::size_t i = 0; i < mItems.size(); ++i) {
        const MapItem& it = mItems[i];
        // Compares the position in the available levels plus one, not the level's own LevelNumber.
        // A number that is not found scrolls to the first item.
        if (it.kind == MapItem::Kind::Level && it.index + 1 == levelNumber) {
            item = static_cast<int>(i);
            break;
        }
    }
    if (item < 0) item = 0;
    const Rect cell = CellRect(item);
    const float viewport = Map ? Map->viewportHeight() : engine::ui::kReferenceHeight;
    // A cell at y 1000 with height 200 has its centre at 1100; in a viewport of 800 the offset
    // becomes 1100 - 400 = 700.
    const float offset = cell.y + cell.height * 0.5f - viewport * 0.5f;
    if (Map) Map->SetOffset(offset);
    // Bound afresh even when the offset did not move: the levels may have changed.
    Bind(Map ? Map->offset() : 0.0f, true);
}

// Shows the items in view, plus the spare rows, and hides the rest. Unless force is set, a view
// that already holds its item is not filled again, which keeps scrolling cheap; force is for level
// data that may have changed under the same item number.
void UIStagePanel::Bind(float offset, bool force) {
    // Past this test there is at least one row, so the upper bounds of the clamps below are not
    // negative.
    if (mItems.empty() || mButtons.empty() || mPoolSize == 0) return;
    const float rowHeight = LevelLayout.cellSize.y + LevelLayout.spacing.y;
    const float viewport = Map ? Map->viewportHeight() : engine::ui::kReferenceHeight;
    const int rows = RowCount();
    const int perRow = PerRow();
    const auto rowAt = [&](float y) {
        return rowHeight > 0.0f ? static_cast<int>(std::floor((y - LevelLayout.padding.top) / rowHeight)) : 0;
    };
    // With top padding 30, rows of 220, one spare row and an offset of 500, the top edge is in row
    // 2, so first is 1. A viewport of 800 ends in row 5, so last is 6, and at 4 per row the loop
    // covers items 4 to 27.
    const int first = std::clamp(rowAt(offset) - SpareRows, 0, rows - 1);
    const int last = std::clamp(rowAt(offset + viewport) + SpareRows, 0, rows - 1);
    const int begin = first * perRow;
    const int end = std::min(static_cast<int>(mItems.size()), (last + 1) * perRow);

    std::vector<char> used(mButtons.size(), 0);
    std::vector<char> usedChests(mChests.size(), 0);
    for (int i = begin; i < end; ++i) {
        const MapItem& item = mItems[static_cast<std::size_t>(i)];
        // Indices of one kind on screen are consecutive, so no two share a slot.
        const std::size_t slot = static_cast<std::size_t>(item.index) % mPoolSize;
        if (item.kind == MapItem::Kind::Chest) {
            UILevelChest* chest = ChestSlot(slot);
            if (!chest) continue;
            // ChestSlot may just have added views, so the marks must grow before this slot is set.
            // The buttons below need the same.
            usedChests.resize(mChests.size(), 0);
            usedChests[slot] = 1;
            if (force || mChestItem[slot] != i) {
                chest->Show(mGifts[static_cast<std::size_t>(item.index)]);
                chest->gameObject().SetName("Chest" + std::to_string(item.index + 1));
                mChestItem[slot] = i;
            }
            // Placed even when the view keeps its item, because CellRect works from the current
            // widths.
            Place(chest->gameObject(), i, false);
            continue;
        }
        UILevelButton* button = ButtonSlot(slot);
        if (!button) return;
        used.resize(mButtons.size(), 0);
        used[slot] = 1;
        if (force || mButtonItem[slot] != i) {
            button->Show(mLevels[static_cast<std::size_t>(item.index)]);
            button->gameObject().SetName("Level" + std::to_string(item.index + 1));
            mButtonItem[slot] = i;
        }
        Place(button->gameObject(), i, true);
    }
    // Hides views whose item has left the range, and also any still active without an item. Their
    // slots go back to -1, so the next use fills them again.
    for (std::size_t slot = 0; slot < mButtons.size(); ++slot) {
        if (slot < used.size() && used[slot]) continue;
        if (mButtonItem[slot] >= 0 || mButtons[slot]->gameObject().activeSelf()) mButtons[slot]->DontShow();
        mButtonItem[slot] = -1;
    }
    for (std::size_t slot = 0; slot < mChests.size(); ++slot) {
        if (slot < usedChests.size() && usedChests[slot]) continue;
        if (mChestItem[slot] >= 0 || mChests[slot]->gameObject().activeSelf()) mChests[slot]->DontShow();
        mChestItem[slot] = -1;
    }
}

UILevelChest* UIStagePanel::ChestView(int a) const {
    for (std::size_t slot = 0; slot < mChests.size(); ++slot) {
        // Chest slots hold only chest items, so comparing the index is enough and the kind needs
        // no test.
        const int item = mChestItem[slot];
        if (item >= 0 && mChests[slot]->gameObject().activeSelf() &&
            mItems[static_cast<std::size_t>(item)].index == a) {
            return mChests[slot];
        }
    }
    return nullptr;
}

UILevelButton* UIStagePanel::ButtonOfLevel(int levelNumber) const {
    for (auto* button : mButtons) {
        // A hidden button keeps the level it last showed, so the active test is what rules out
        // stale matches.
        if (button->gameObject().activeSelf() && button->level() && button->level()->LevelNumber == levelNumber) {
            return button;
        }
    }
    return nullptr;
}

engine::Routine UIStagePanel::Opening() {
    if (!mIsInit) Init();
    if (Backdrop) {
        const auto* sky = world().FindObjectOfType<MenuBackGround>(true);
        // Without a menu background in the world the day picture is used.
        Backdrop->picture = sky && sky->isNight() ? NightBackdrop : DayBackdrop;
    }
    Refresh();
    const auto* player = Player::Instance();
    // Needs the list and pool size from Refresh. Without a Player the map opens at level 1.
    ScrollToLevel(player ? player->UnlockedLevel() : 1);
    co_return;
}

engine::Routine UIStagePanel::Closing() {
    gameObject().SetActive(false);
    co_return;
}

void UIStagePanel::Bind(ScreenNodes& nodes) {
    StarNumber = nodes.Get<engine::ui::Text>("StarsBar/StarNumber");
    Map = nodes.Get<engine::ui::ScrollRect>("Map");
    Backdrop = nodes.Get<engine::ui::Image>("Map");
    nodes.Setting("CellSize", LevelLayout.cellSize);
    nodes.Setting("Spacing", LevelLayout.spacing);
    nodes.Setting("PaddingTop", LevelLayout.padding.top);
    nodes.Setting("PaddingBottom", LevelLayout.padding.bottom);
    nodes.Setting("SpareRows", SpareRows);
    nodes.Setting("ChestOffset", ChestOffset);
    nodes.Setting("DayBackdrop", DayBackdrop);
    nodes.Setting("NightBackdrop", NightBackdrop);
    std::string chest;
    // Without this setting MakeChest stays as it was. If it is empty, only chest views already in
    // the scene can be used, and ChestSlot warns once more are needed.
    if (nodes.Setting("Chest", chest)) {
        auto make = nodes.Prefab(chest);
        if (make) MakeChest = [make](GameObject& content) { return make(content)->GetComponent<UILevelChest>(); };
    }
}
