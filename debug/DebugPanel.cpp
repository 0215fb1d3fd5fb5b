/*
 * Wires the buttons of an on-device command overlay to the game's managers: coins, perks, level
 * unlocking and solving. Bind looks up the nodes and widgets that Start and Update rely on.
 * ShowList is where the open flag changes, so the list, both icons and the frame-time average stay
 * in step. The level typed into the keypad is kept in mCurrentUnlock, which Unlock_OnClick reads
 * later.
 */
#include "debug/DebugPanel.hpp"

#include <algorithm>
#include <cmath>

#include "core/GamePlayManager.hpp"
#include "core/LevelManager.hpp"
#include "core/UIGamePanel.hpp"
#include "engine/Log.hpp"
#include "engine/Time.hpp"
#include "engine/ui/Components.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiTree.hpp"
#include "persistence/Player.hpp"
#include "progression/Reward.hpp"
#include "ui/GUIManager.hpp"
#include "ui/ScreenNodes.hpp"
#include "ui/Strings.hpp"
#include "ui/UIAlert.hpp"
#include "ui/UIButton.hpp"
#include "ui/UIDialogBox.hpp"
#include "ui/UIKeypad.hpp"
#include "ui/UIManager.hpp"

using engine::Log;
using State = BlockCell::State;

namespace {

// Without a GUIManager the panel counts as Menu, so Unlock_OnClick and Solve_OnClick then take
// their menu branch.
Panels CurrentPanel() {
    const auto* gui = GUIManager::Instance();
    return gui ? gui->CurrentPanel() : Panels::Menu;
}

// The fallback of 1 gives std::clamp in On_Unlock_ValueChanged a valid range (1 to 1) when there
// is no player.
int LastLevel() {
    const auto* player = Player::Instance();
    return player ? player->MaxLevel() : 1;
}

// With no UIManager the text goes to the log and ok is dropped without being run, so an action
// that waits for confirmation does not happen.
void Dialog(DialogType type, const std::string& text, std::function<void()> ok) {
    if (auto* ui = UIManager::Instance()) {
        ui->CreateDialogBox(type, text, std::move(ok), nullptr);
    } else {
        Log::Debug("dialog \"" + text + "\" not shown: no UIManager in the world");
    }
}

}  // namespace

void DebugPanel::Bind(ScreenNodes& nodes) {
    DibugList = nodes.Node("List");
    CloseIcon = nodes.Node("Toggle/CloseIcon");
    OpenIcon = nodes.Node("Toggle/OpenIcon");
    FPSText = nodes.Get<engine::ui::Text>("List/FPS");
    UnlockFeild = nodes.Get<UIKeypad>("List/Level");
    if (UnlockFeild) {
        UnlockFeild->Limit = kLevelDigits;
        UnlockFeild->OnChanged = [this](const std::string& typed) { return On_Unlock_ValueChanged(typed); };
    }
    nodes.OnClick("Toggle", [this] { DebugButton_OnClick(); });
    engine::GameObject* coinButton = nodes.Node("List/AddCoin");
    nodes.OnClick("List/AddCoin", [this, coinButton] { AddCoin_OnClick(coinButton); });
    nodes.OnClick("List/AddPerk", [this] { AddPerk_OnClick(); });
    nodes.OnClick("List/Unlock", [this] { Unlock_OnClick(); });
    nodes.OnClick("List/Solve", [this] { Solve_OnClick(); });
    nodes.OnClick("List/ShowVideo", [this] { ShowVideo_OnClick(); });
    nodes.OnClick("List/Hide", [this] { Hide_OnClick(); });
}

void DebugPanel::Start() {
    if (!sDevelopmentBuild) {
        gameObject().SetActive(false);
        return;
    }
    // Collected once: buttons added under the overlay after this point are not refreshed by the
    // handler below.
    engine::ui::FindAllInChildren(gameObject(), mButtons);
    // The token has to stay in a member: dropping it would remove the handler at once, and its
    // destruction with the panel ends the subscription.
    mPanelChanged = GUIManager::OnPanelChanged.Subscribe([this](Panels, Panels) {
        for (UIButton* button : mButtons) {
            if (button->gameObject().activeSelf()) button->Show(true, false, false);
        }
    });
    if (UnlockFeild) UnlockFeild->SetValue(std::to_string(mCurrentUnlock));
    ShowList(false);
}

void DebugPanel::ShowList(bool show) {
    mIsDebugListOn = show;
    if (DibugList) DibugList->SetActive(show);
    if (CloseIcon) CloseIcon->SetActive(show);
    if (OpenIcon) OpenIcon->SetActive(!show);
    // Zero marks the average as empty, so the first Update after a toggle starts from its own
    // frame time and not from an old value.
    mDeltaTime = 0.0f;
}

void DebugPanel::DebugButton_OnClick() {
    Log::Debug("interstitial not prepared: no AdManager in the world");
    ShowList(!mIsDebugListOn);
}

// 1 / (1/30 s) comes out a hair above 30 in floats: not a 31st frame.
constexpr float kRoundingSlack = 0.01f;

void DebugPanel::Update() {
    if (!mIsDebugListOn || !FPSText) return;
    const float delta = engine::Time::UnscaledDeltaTime();
    // A running average that moves a tenth of the way to each new frame time. From 0.020 s, a
    // frame of 0.030 s gives 0.021 s, and 1 / 0.021 = 47.6 is shown as 48.
    mDeltaTime = mDeltaTime <= 0.0f ? delta : mDeltaTime + (delta - mDeltaTime) * 0.1f;
    // Still zero when the very first frame time is zero; dividing by it below would give no usable
    // number.
    if (mDeltaTime <= 0.0f) return;
    const std::string shown = Strings::Format("debug.fps", {std::to_string(static_cast<int>(std::ceil(1.0f / mDeltaTime - kRoundingSlack)))});
    // Text changes redraw their box: only when the number moves.
    if (FPSText->text != shown) FPSText->text = shown;
}

void DebugPanel::AddCoin_OnClick(engine::GameObject* pos) {
    auto* player = Player::Instance();
    if (!player) return;
    engine::Vector2 at{};
    // Without a node or a RectTransform the coins drop from the origin.
    if (auto* rect = pos ? pos->GetComponent<engine::ui::RectTransform>() : nullptr) at = rect->WorldRect().Center();
    player->AddCoinWithDrop(kCoinsPerTap, {at.x, at.y, 0.0f});
}

void DebugPanel::AddPerk_OnClick() {
    for (RewardType type : {RewardType::WheelTicket, RewardType::Hint, RewardType::Shuffle, RewardType::Undo}) {
        Reward(type, 1).Claim({0, 0}, false);
    }
}

// With a last level of 100, "12a" stores 12 and returns "12", "250" stores 100 and returns "100",
// and "0" stores 1. Input without digits returns an empty string, so the player can clear the
// field while mCurrentUnlock already holds the last level.
std::string DebugPanel::On_Unlock_ValueChanged(const std::string& typed) {
    std::string digits;
    for (char c : typed) {
        if (c >= '0' && c <= '9' && static_cast<int>(digits.size()) < kLevelDigits) digits.push_back(c);
    }
    // Four digits at most: the number always fits, whatever was typed.
    const int number = digits.empty() ? LastLevel() : std::stoi(digits);
    mCurrentUnlock = std::clamp(number, 1, LastLevel());
    return digits.empty() ? std::string() : std::to_string(mCurrentUnlock);
}

void DebugPanel::Unlock_OnClick() {
    if (CurrentPanel() != Panels::Menu) {
        UIAlertManager::Show(Strings::Get("debug.menu_only"));
        return;
    }
    Dialog(DialogType::Dialog, Strings::Format("debug.unlocked", {std::to_string(mCurrentUnlock)}), nullptr);
    if (auto* levels = LevelManager::Instance()) levels->UnlockLevelChange(mCurrentUnlock);
}

// Acts by panel: in a running game it clears the board, on the menu it skips one level, and
// elsewhere it does nothing.
void DebugPanel::Solve_OnClick() {
    const Panels panel = CurrentPanel();
    if (panel == Panels::Game) {
        auto* play = GamePlayManager::Instance();
        if (!play || play->GameState() != StateOfGame::Game) return;
        // Taken before the state change, because afterwards these blocks can no longer be found by
        // asking for InPuzzle.
        BlockList board = play->GetBlocks(State::InPuzzle);
        play->ChangeBlocksState(board, State::InDeck);
        // Ordering by id hands the view the same sequence for the same set of blocks, however
        // GetBlocks listed them.
        std::sort(board.begin(), board.end(), [](const auto& a, const auto& b) { return a->Id() < b->Id(); });
        if (auto* view = UIGamePanel::Instance()) view->RemoveBlock(board);
        // Asked afresh instead of reusing board, since the deck may also hold blocks that were
        // there before the tap.
        BlockList deck = play->GetBlocks(State::InDeck);
        if (!deck.empty()) play->ChangeBlocksState(deck, State::Solved);
        return;
    }
    if (panel != Panels::Menu) return;
    auto* levels = LevelManager::Instance();
    const auto* player = Player::Instance();
    if (!levels || !player) return;
    if (player->UnlockedLevel() >= player->MaxLevel()) {
        Dialog(DialogType::Dialog, Strings::Get("debug.all_done"), nullptr);
        return;
    }
    // The number is read before UnlockNextLevel, so the message names the level being skipped and
    // not the one after it.
    UIAlertManager::Show(Strings::Format("debug.skipped", {std::to_string(player->UnlockedLevel())}));
    levels->UnlockNextLevel();
}

void DebugPanel::ShowVideo_OnClick() {
    Log::Debug("no ad shown: no AdManager in the world");
    UIAlertManager::Show(Strings::Get("alert.no_video"));
}

void DebugPanel::Hide_OnClick() {
    Dialog(DialogType::Question, Strings::Get("debug.hide_question"), [this] {
        // Until the next start: nothing of it is saved.
        ShowList(false);
        gameObject().SetActive(false);
    });
}
