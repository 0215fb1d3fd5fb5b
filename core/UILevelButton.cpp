/*
 * Fills one level button from a Level and starts that level when the button is pressed. Show looks
 * the parts up on its first call, stores the level and sets each part from it; Onclick later acts
 * on that stored level. Clone makes a blank component, so a copy has no part pointers until its
 * own first Show finds them by child name.
 */
#include "core/UILevelButton.hpp"

#include <string>

#include "core/GameManager.hpp"
#include "core/GamePlayManager.hpp"
#include "core/GameRules.hpp"
#include "core/Level.hpp"
#include "core/UIStar.hpp"
#include "engine/Log.hpp"
#include "engine/ui/Components.hpp"
#include "engine/ui/UiTree.hpp"
#include "presentation/SoundManager.hpp"
#include "ui/Strings.hpp"
#include "ui/UIAlert.hpp"
#include "ui/ScreenNodes.hpp"

using engine::GameObject;

void UILevelButton::Awake() {
    // A copy carries the template's handler, which would act on the template's level.
    if (auto* button = gameObject().GetComponent<engine::ui::Button>()) {
        button->onClick.clear();
        button->AddListener([this] { Onclick(); });
    }
}

// Parts that are already set, as by Bind, are kept; just the null ones are searched for. mFound is
// never reset, so a part missing at the first call stays null and Show skips it.
void UILevelButton::FindParts() {
    if (mFound) return;
    mFound = true;
    GameObject& self = gameObject();
    if (!Number) {
        if (GameObject* n = self.FindChild(kNumber)) Number = n->GetComponentInChildren<engine::ui::Text>(true);
    }
    if (!LockOverlay) LockOverlay = self.FindChild(kLock);
    if (!StarsParrent) StarsParrent = self.FindChild(kStars);
    if (!DoneLayout) DoneLayout = self.FindChild(kDone);
    if (!CurrentLayout) CurrentLayout = self.FindChild(kCurrent);
    if (!HardMark) HardMark = self.FindChild(kHard);
    mStars.clear();
    if (StarsParrent) engine::ui::FindAllInChildren(*StarsParrent, mStars);
    for (UIStar* star : mStars) {
        // A copied star has lost its filled picture; it is the star's own child.
        if (!star->FillStar && !star->gameObject().children().empty()) {
            star->FillStar = star->gameObject().children().front();
        }
    }
}

void UILevelButton::Show(Level* level) {
    FindParts();
    // Stored before the null test, so a reused button drops its former level and Onclick then
    // stops after the click sound.
    mLevel = level;
    gameObject().SetActive(true);
    if (!level) {
        engine::Log::Warning("level button shown without a level; hidden");
        DontShow();
        return;
    }
    if (Number) Number->text = std::to_string(level->LevelNumber);
    if (HardMark) HardMark->SetActive(GameRules::IsHardLevel(level->LevelNumber));
    const bool locked = level->IsLock();
    const bool passed = level->IsPassed();
    if (LockOverlay) LockOverlay->SetActive(locked);
    if (StarsParrent) StarsParrent->SetActive(!locked);
    if (DoneLayout) DoneLayout->SetActive(passed);
    if (CurrentLayout) CurrentLayout->SetActive(!locked && !passed);
    for (std::size_t i = 0; i < mStars.size(); ++i) {
        // Star i needs a count of i + 1: with StarNumber() at 2, indexes 0 and 1 fill and index 2
        // stays empty.
        mStars[i]->Show(level->StarNumber() >= static_cast<int>(i) + 1, false);
    }
}

void UILevelButton::DontShow() { gameObject().SetActive(false); }

void UILevelButton::Onclick() {
    if (auto* sound = SoundManager::Instance()) sound->RegularButtonPlay();
    if (!mLevel) return;
    // Asked again at the press, since the lock may have changed since Show drew it.
    if (mLevel->IsLock()) {
        UIAlertManager::Show(Strings::Get("alert.level_locked"));
        return;
    }
    auto* game = GameManager::Instance();
    auto* play = GamePlayManager::Instance();
    if (!game || !play) {
        engine::Log::Warning("level " + std::to_string(mLevel->LevelNumber) + " not started: no game to start it in");
        return;
    }
    // StartTheGame is given no level, so the choice has to reach GameManager first.
    game->SetSelectedLevel(mLevel);
    play->StartTheGame();
}

// HardMark is not set here; FindParts looks for it on the first Show.
void UILevelButton::Bind(ScreenNodes& nodes) {
    Number = nodes.Get<engine::ui::Text>(kNumber);
    LockOverlay = nodes.Node(kLock);
    StarsParrent = nodes.Node(kStars);
    DoneLayout = nodes.Node(kDone);
    CurrentLayout = nodes.FindNode(kCurrent);
    // Its Awake routes the node's own button to Onclick.
    nodes.Get<engine::ui::Button>("");
}
