/*
 * Shows modal message and question boxes, reusing a closed box before copying the template. The
 * manager's Show gets a box from NextDialog, raises it above its siblings and passes it the text
 * and both callbacks; the box then arranges its buttons and opens. A tap or the back key ends in
 * Ok_OnClick or No_OnClick, which runs the stored action and closes the box.
 */
#include "ui/UIDialogBox.hpp"

#include "engine/Log.hpp"
#include "engine/ui/Components.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiTree.hpp"
#include "ui/Strings.hpp"
#include "presentation/SoundManager.hpp"
#include "ui/ScreenNodes.hpp"

namespace {
// The box template names its parts; a copy finds its own by the same names.
constexpr const char* kTextPath = "Box/Text";
constexpr const char* kOkPath = "Box/Ok";
constexpr const char* kNoPath = "Box/No";
}  // namespace

// A copy starts with null part pointers and no actions. FindParts fills the pointers from the
// copy's own children at its first Show, so it never writes to the template's text or buttons.
std::unique_ptr<engine::Component> UIDialogBox::Clone() const { return std::make_unique<UIDialogBox>(); }

void UIDialogBox::FindParts() {
    if (!DialogText) {
        if (auto* node = gameObject().Find(kTextPath)) DialogText = node->GetComponent<engine::ui::Text>();
    }
    if (!OkButton) OkButton = gameObject().Find(kOkPath);
    if (!NoButton) NoButton = gameObject().Find(kNoPath);
}

void UIDialogBox::Show(DialogType type, const std::string& faDialog, std::function<void()> okClickAction,
                       std::function<void()> noAction) {
    FindParts();
    if (NoButton) NoButton->SetActive(type == DialogType::Question);
    if (OkButton) {
        OkButton->SetActive(true);
        // A lone answer sits in the middle; beside "no" it takes the other side.
        auto* ok = OkButton->GetComponent<engine::ui::RectTransform>();
        const auto* no = NoButton ? NoButton->GetComponent<engine::ui::RectTransform>() : nullptr;
        // With "no" at x = -180, "yes" goes to 180 for a question, while a lone "ok" goes to 0.
        // This is set on each Show because a reused box keeps the layout of its last dialog.
        if (ok && no) ok->anchoredPosition.x = type == DialogType::Question ? -no->anchoredPosition.x : 0.0f;
        if (auto* label = engine::ui::FindInChildren<engine::ui::Text>(*OkButton)) {
            label->text = Strings::Get(type == DialogType::Question ? "dialog.yes" : "dialog.ok");
        }
    }
    if (DialogText) DialogText->text = faDialog;
    mOkAction = std::move(okClickAction);
    mNoAction = std::move(noAction);
    Open();
}

void UIDialogBox::Ok_OnClick() {
    if (auto* sound = SoundManager::Instance()) sound->RegularButtonPlay();
    // The action may open another box; this one still closes after it.
    auto action = mOkAction;
    // The box is still open while its action runs, so NextDialog passes it over and a dialog the
    // action asks for gets a different box.
    if (action) action();
    Close();
}

void UIDialogBox::No_OnClick() {
    auto action = mNoAction;
    if (action) action();
    Close();
}

void UIDialogBox::Back() {
    // The dialog type is not stored; the "no" button, switched on or off by Show, is what tells a
    // question from a message here.
    if (NoButton && NoButton->activeSelf()) {
        No_OnClick();
    } else {
        Ok_OnClick();
    }
}

// The list grows only when its boxes are all open, so it ends up as long as the most dialogs shown
// at once. The template itself is not in it. Returns null if there is no template or the copy
// lacks the component.
UIDialogBox* UIDialogBoxManager::NextDialog() {
    for (auto* box : mDialogBoxes) {
        if (!box->IsOpen()) return box;
    }
    if (!Template) return nullptr;
    auto& copy = engine::ui::Instantiate(Template->gameObject(), &gameObject());
    auto* box = copy.GetComponent<UIDialogBox>();
    if (!box) return nullptr;
    if (auto* ok = copy.Find(kOkPath)) {
        if (auto* button = ok->GetComponent<engine::ui::Button>()) {
            // Drops any handler that came with the copied button, so a tap acts on this box alone.
            button->onClick.clear();
            button->AddListener([box] { box->Ok_OnClick(); });
        }
    }
    if (auto* no = copy.Find(kNoPath)) {
        if (auto* button = no->GetComponent<engine::ui::Button>()) {
            button->onClick.clear();
            button->AddListener([box] { box->No_OnClick(); });
        }
    }
    mDialogBoxes.push_back(box);
    return box;
}

UIDialogBox* UIDialogBoxManager::Show(DialogType type, const std::string& faDialog, std::function<void()> okClickAction,
                                      std::function<void()> noAction) {
    auto* box = NextDialog();
    if (!box) {
        engine::Log::Error("dialog \"" + faDialog + "\" not shown: the dialog template is missing");
        return nullptr;
    }
    // Each new box goes on top of the ones already showing.
    box->gameObject().SetAsLastSibling();
    box->Show(type, faDialog, std::move(okClickAction), std::move(noAction));
    return box;
}

void UIDialogBoxManager::Bind(ScreenNodes& nodes) { Template = nodes.Get<UIDialogBox>("DialogBox"); }

void UIDialogBox::Bind(ScreenNodes& nodes) {
    DialogText = nodes.Get<engine::ui::Text>(kTextPath);
    OkButton = nodes.Node(kOkPath);
    NoButton = nodes.Node(kNoPath);
}
