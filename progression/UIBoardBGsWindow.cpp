/*
 * Shows one kind of customisation item at a time as a grid of cards and lets the selected one be
 * bought. Bind must run first, since it finds the nodes and subscribes to the events; Opening then
 * pauses a running level and fills the grid through SelectTab. A tap on a card goes to
 * SelectCustom, which stores the item in mSelectedCustom, and RefreshSelection derives the price,
 * the buy button and the level notice from that pointer. Closing hands the level its state back.
 */
#include "progression/UIBoardBGsWindow.hpp"

#include "core/GamePlayManager.hpp"
#include "engine/Log.hpp"
#include "engine/ui/Animator.hpp"
#include "engine/ui/Components.hpp"
#include "engine/ui/Layout.hpp"
#include "engine/ui/RectTransform.hpp"
#include "progression/CustomizeManager.hpp"
#include "ui/Choreography.hpp"
#include "ui/GUIManager.hpp"
#include "ui/ScreenNodes.hpp"
#include "ui/Strings.hpp"
#include "ui/UIAlert.hpp"
#include "ui/UICustomButton.hpp"
#include "ui/UITabButton.hpp"

using engine::Log;
using Type = Custom::CustomeType;

void UIBoardBGsWindow::Bind(ScreenNodes& nodes) {
    ContentParent = nodes.Node("Frame/Grid");
    BuyButton = nodes.Node("Frame/Buy");
    BuyPrice = nodes.Get<engine::ui::Text>("Frame/Buy/Price");
    Information = nodes.Get<engine::ui::Text>("Frame/Information");
    mMakeCard = nodes.Prefab("parts/CustomCard");
    mAnimator = nodes.Animate("Frame", choreography::WindowPop());
    for (const char* path : {"Frame/Tabs/Boards", "Frame/Tabs/Faces"}) {
        auto* tab = nodes.Get<UITabButton>(path);
        if (!tab) continue;
        tab->DeactiveLayout = nodes.Node(std::string(path) + "/Off");
        // The first tab bound gets boards and the next gets tile faces, so the type has to be
        // worked out before the push_back below makes Tabs non-empty.
        const Type type = Tabs.empty() ? Type::BoardBackground : Type::BLocks;
        mTabClicks.push_back(tab->ButtonClicked.Subscribe([this, type](UITabButton*) { SelectTab(type); }));
        nodes.OnClick(path, [tab] { tab->OnClick(); });
        Tabs.push_back(tab);
    }
    // A look bought in the confirmation window over this one is owned here too.
    mEquiped = CustomizeManager::OnCustomeEquiped.Subscribe([this](Custom&, bool) {
        // The subscription is made once in Bind and not per opening, so the event can arrive while
        // the window is closed; it is ignored then.
        if (IsOpen()) RefreshSelection();
    });
    nodes.OnClick("Frame/Buy", [this] { Buy_OnClick(); });
    nodes.OnClick("Frame/Close", [this] { Close(); });
}

engine::Routine UIBoardBGsWindow::Opening() {
    auto* gui = GUIManager::Instance();
    auto* play = GamePlayManager::Instance();
    mPausedTheLevel = false;
    // Only a window opened over the game panel touches the level. mPausedTheLevel records that
    // this window did the pausing, which is what Closing relies on.
    if (gui && play && gui->CurrentPanel() == Panels::Game) {
        mStateFound = play->GameState();
        if (mStateFound != StateOfGame::Pause) {
            play->ChangeGameState(StateOfGame::Pause);
            mPausedTheLevel = true;
        }
    }
    // Each opening starts on the boards and reads the items again, so nothing selected last time
    // carries over.
    SelectTab(Type::BoardBackground);
    if (mAnimator) mAnimator->Play("Open");
    co_return;
}

engine::Routine UIBoardBGsWindow::Closing() {
    // Gives back the state it found, not always Game: a level that was already
    // paused, or won behind the window, stays as it was.
    auto* play = GamePlayManager::Instance();
    if (mPausedTheLevel && play && play->GameState() == StateOfGame::Pause) play->ChangeGameState(mStateFound);
    mPausedTheLevel = false;
    gameObject().SetActive(false);
    co_return;
}

// Clears the old selection and its controls before anything can return early, so a missing manager
// or an empty list never leaves the previous tab's item on sale.
void UIBoardBGsWindow::SelectTab(Type type) {
    mCurrentCustomeType = type;
    mSelectedCustom = nullptr;
    if (BuyButton) BuyButton->SetActive(false);
    if (Information) Information->gameObject().SetActive(false);
    // A tab's index is compared with the numeric value of the kind, so the order of Tabs has to
    // follow the order of the enum.
    for (std::size_t i = 0; i < Tabs.size(); ++i) Tabs[i]->SetValue(static_cast<int>(i) == static_cast<int>(type));
    auto* manager = CustomizeManager::Instance();
    if (!manager || !ContentParent) {
        Log::Error("the customisation window has nothing to show: no CustomizeManager or no grid");
        return;
    }
    const std::vector<Custom*> items = manager->GetCustomesWithType(type);
    UICustomButton* equipped = nullptr;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Cards are pooled: i equals the pool size only when the existing cards have run out.
        // After a tab of 9 items, one of 6 makes no card, and one of 11 makes just cards 9 and 10.
        if (i == mItems.size()) {
            engine::GameObject* card = mMakeCard ? mMakeCard(*ContentParent) : nullptr;
            auto* button = card ? card->GetComponent<UICustomButton>() : nullptr;
            if (!button) return;
            card->SetName("Card" + std::to_string(i));  // a path names one card
            // Card i always waits i steps: the grid keeps its places, and the cards fill them in turn.
            ScreenNodes::Animate(*card, choreography::CardIn(kRevealStep * static_cast<float>(i)));
            button->OnSelected = [this](UICustomButton& b) { SelectCustom(b); };
            mItems.push_back(button);
        }
        mItems[i]->SetItem(items[i]);
        if (auto* in = mItems[i]->gameObject().GetComponent<engine::ui::Animator>()) in->Play("In");
        if (items[i]->IsEquip()) equipped = mItems[i];
    }
    // Cards left over from a longer tab are hidden, not destroyed: with 9 cards and 6 items, cards
    // 6 to 8 go.
    for (std::size_t i = items.size(); i < mItems.size(); ++i) mItems[i]->gameObject().SetActive(false);
    // Selection waits until all cards hold their new items, because SelectCustom walks the whole
    // pool to move the ring.
    if (equipped) SelectCustom(*equipped);
}

void UIBoardBGsWindow::SelectCustom(UICustomButton& button) {
    mSelectedCustom = button.CustomDate();
    // The marker is each card's own ring: the grid lays out every child it holds.
    for (UICustomButton* item : mItems) {
        if (auto* ring = item->gameObject().Find("Selected")) ring->SetActive(item == &button);
    }
    RefreshSelection();
}

// An owned item shows neither control, an unowned one within reach shows the buy button, and an
// unowned one out of reach shows the level notice. With no selection both are hidden and the texts
// keep their last values.
void UIBoardBGsWindow::RefreshSelection() {
    const Custom* item = mSelectedCustom;
    const bool owned = item && item->IsUnlock();
    const bool reachable = item && item->IsUnlockAbale();
    if (Information) {
        Information->gameObject().SetActive(item && !owned && !reachable);
        if (item) Information->text = Strings::Format("customise.available_at", {std::to_string(item->UnlockLevel)});
    }
    if (BuyButton) BuyButton->SetActive(item && !owned && reachable);
    if (BuyPrice && item) BuyPrice->text = std::to_string(item->CoinCost);
}

void UIBoardBGsWindow::Buy_OnClick() {
    // Buying is immediate here, so no loading overlay would ever be seen.
    if (!mSelectedCustom) return;
    // A false result is reported to the player as a lack of coins. The controls are refreshed
    // after either outcome, so a successful purchase takes the buy button away.
    if (!mSelectedCustom->Buy()) UIAlertManager::Show(Strings::Get("alert.no_coin"));
    RefreshSelection();
}
