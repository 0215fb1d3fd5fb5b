/*
 * Moves saved progress between devices as a text code. One side exports the preference store and
 * shrinks the code to fit; the other decodes what the keypad holds, asks with both summaries, and
 * imports on a yes. The store is where everything meets: the managers are saved into it before it
 * is read, and Reload loads them from it after an import or an undo has written it.
 */
#include "progression/UITransferWindow.hpp"

#include <algorithm>
#include <cmath>

#include "engine/Log.hpp"
#include "engine/PreferenceStore.hpp"
#include "engine/ui/Animator.hpp"
#include "engine/ui/Components.hpp"
#include "engine/ui/RectTransform.hpp"
#include "persistence/DataStore.hpp"
#include "persistence/TransferCode.hpp"
#include "presentation/Scenes.hpp"
#include "ui/Choreography.hpp"
#include "ui/ScreenNodes.hpp"
#include "ui/Strings.hpp"
#include "ui/UIAlert.hpp"
#include "ui/UIDialogBox.hpp"
#include "ui/UIKeypad.hpp"
#include "ui/UIManager.hpp"

namespace {

std::string Summary(const TransferCode::Summary& s) {
    return Strings::Format("transfer.summary", {std::to_string(s.level), std::to_string(s.coins)});
}

}  // namespace

void UITransferWindow::Bind(ScreenNodes& nodes) {
    ShowSide = nodes.Node("Frame/ShowSide");
    TypeSide = nodes.Node("Frame/TypeSide");
    CodeText = nodes.Get<engine::ui::Text>("Frame/ShowSide/Code/Text");
    SummaryText = nodes.Get<engine::ui::Text>("Frame/ShowSide/Summary");
    Keypad = nodes.Get<UIKeypad>("Frame/TypeSide/Keypad");
    UndoButton = nodes.Node("Frame/TypeSide/Undo");
    if (Keypad) {
        // Groups of four on screen; the symbols alone are kept and decoded.
        Keypad->Limit = static_cast<int>(TransferCode::kMaxCodeLength);
        Keypad->Display = [](const std::string& symbols) { return TransferCode::Grouped(symbols); };
    }
    mAnimator = nodes.Animate("Frame", choreography::WindowPop());
    nodes.OnClick("Frame/Close", [this] { Close(); });
    nodes.OnClick("Frame/Tabs/Show", [this] { ShowCode(); });
    nodes.OnClick("Frame/Tabs/Type", [this] { TypeCode(); });
    nodes.OnClick("Frame/TypeSide/TakeOver", [this] { TakeOver_OnClick(); });
    nodes.OnClick("Frame/TypeSide/Undo", [this] { Undo_OnClick(); });
}

engine::Routine UITransferWindow::Opening() {
    // The side is chosen before the animation plays, so the window pops up with the code in place.
    ShowCode();
    if (mAnimator) mAnimator->Play("Open");
    co_return;
}

void UITransferWindow::ShowCode() {
    if (ShowSide) ShowSide->SetActive(true);
    if (TypeSide) TypeSide->SetActive(false);
    // What is saved is what moves: the managers write their state first.
    if (auto* store = DataStore::Instance()) store->SaveDatas();
    const auto& prefs = engine::PlayerPrefs::Store();
    if (CodeText) {
        CodeText->text = TransferCode::Export(prefs);
        FitCode();
    }
    if (SummaryText) SummaryText->text = Summary(TransferCode::Summarise(prefs));
}

// Needs CodeText to be set and its new text already written, as the letter count comes from it.
void UITransferWindow::FitCode() {
    const auto* rect = CodeText->gameObject().GetComponent<engine::ui::RectTransform>();
    if (!rect) return;
    // Taken once, before the size is first changed. Starting from the current fontSize instead
    // would let the code shrink from call to call and not grow back.
    if (mCodeSize <= 0.0f) mCodeSize = CodeText->style.fontSize;
    const engine::ui::Rect box = rect->ResolvedLocalRect();
    const auto letters = static_cast<float>(CodeText->text.size());
    // The code's letters and digits are about 0.7 of the size wide, its lines 1.65 apart
    // (measured on the bold face); the smallest size still reads on a phone held close.
    constexpr float kAdvance = 0.7f, kLineHeight = 1.65f, kSmallest = 12.0f;
    float size = mCodeSize;
    // For 50 symbols in a box of 424 by 100, size 30 puts 20 on a line and needs 3 lines, 148.5
    // high. The loop stops at 24, where 25 fit on a line and 2 lines take 79.2. A code that fits
    // at no size ends at the smallest, or just under it if the starting size is not whole. At
    // least one letter per line is assumed, so a very narrow box does not divide by zero.
    for (; size > kSmallest; size -= 1.0f) {
        const float perLine = std::max(1.0f, std::floor(box.width / (kAdvance * size)));
        if (std::ceil(letters / perLine) * kLineHeight * size <= box.height) break;
    }
    CodeText->style.fontSize = size;
}

void UITransferWindow::TypeCode() {
    if (ShowSide) ShowSide->SetActive(false);
    if (TypeSide) TypeSide->SetActive(true);
    if (UndoButton) UndoButton->SetActive(TransferCode::CanUndo(engine::PlayerPrefs::Store()));
}

void UITransferWindow::TakeOver_OnClick() {
    const TransferCode::Decoded decoded = TransferCode::Decode(Keypad ? Keypad->Value() : std::string());
    if (!decoded.ok()) {
        engine::Log::Warning("transfer code refused: " + decoded.detail);
        // The detail goes to the log; the player gets the text for the kind of refusal.
        UIAlertManager::Show(Strings::Get(TransferCode::RefusalText(decoded.refusal)));
        return;
    }
    auto* ui = UIManager::Instance();
    if (!ui) return;
    const auto incoming = TransferCode::Summarise(decoded.entries);
    // Saved first, so the question sets the incoming progress against what the managers hold now,
    // not against an older save.
    if (auto* store = DataStore::Instance()) store->SaveDatas();
    const auto current = TransferCode::Summarise(engine::PlayerPrefs::Store());
    const std::string question =
        Strings::Format("transfer.confirm", {std::to_string(incoming.level), std::to_string(incoming.coins),
                                             std::to_string(current.level), std::to_string(current.coins)});
    // The entries are copied into the callback because decoded is gone by the time the player
    // answers. Until then the import has not touched the store.
    ui->CreateDialogBox(DialogType::Question, question, [this, entries = decoded.entries] {
        // A failed import returns without Reload, so the managers and the scene stay as they are.
        if (!TransferCode::Import(engine::PlayerPrefs::Store(), entries)) {
            UIAlertManager::Show(Strings::Get("transfer.save_failed"));
            return;
        }
        UIAlertManager::Show(Strings::Get("transfer.done"));
        Reload();
    }, nullptr);
}

// Acts at once, without a question. When the undo is refused, nothing is reloaded.
void UITransferWindow::Undo_OnClick() {
    if (!TransferCode::UndoImport(engine::PlayerPrefs::Store())) {
        UIAlertManager::Show(Strings::Get("transfer.no_undo"));
        return;
    }
    UIAlertManager::Show(Strings::Get("transfer.undone"));
    Reload();
}

void UITransferWindow::Reload() {
    // The managers hold the old progress in memory and would save it back over the new.
    if (auto* store = DataStore::Instance()) store->LoadDatas();
    // Comes after LoadDatas, so the scene is built over managers that already hold the new
    // progress.
    SceneExtention::Load(Scenes::Game, false, false);
}
