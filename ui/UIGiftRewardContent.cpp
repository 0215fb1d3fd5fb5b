/*
 * Shows a gift box shut or opened, with its reward inside. Bind gathers the optional pieces and
 * the animation. SetData puts the box into a given state, while Claim plays the opening on a box
 * already shown; both set the opened and shut nodes as opposites.
 */
#include "ui/UIGiftRewardContent.hpp"

#include "engine/ui/Animator.hpp"
#include "engine/ui/Components.hpp"
#include "engine/ui/UiTree.hpp"
#include "presentation/SoundManager.hpp"
#include "ui/Choreography.hpp"
#include "ui/ScreenNodes.hpp"
#include "ui/UIRewardContent.hpp"

void UIGiftRewardContent::Bind(ScreenNodes& nodes) {
    SelectObject = nodes.FindNode("Select");
    ClaimedObject = nodes.FindNode("Opened");
    ShutObject = nodes.FindNode("Shut");
    TitleText = nodes.Find<engine::ui::Text>("Title");
    mAnimator = nodes.Animate("", choreography::GiftOpen());
    // The glow behind a chosen box turns slowly.
    if (SelectObject) nodes.Animate("Select", choreography::SlowTurn());
}

engine::ui::Animator* UIGiftRewardContent::Animator() {
    // Falls back to the node's own component when Bind has not supplied an animator, and looks
    // again on each call until one is found.
    if (!mAnimator) mAnimator = gameObject().GetComponent<engine::ui::Animator>();
    return mAnimator;
}

UIRewardContent* UIGiftRewardContent::RewardContent() {
    // A flag rather than a null check, so a box without reward content is searched only once.
    // Content added after that first search is not noticed.
    if (!mLookedUp) {
        // Hidden pieces count: the box may start closed with its content hidden.
        mRewardContent = engine::ui::FindInChildren<UIRewardContent>(gameObject());
        mLookedUp = true;
    }
    return mRewardContent;
}

void UIGiftRewardContent::SetData(const Reward* reward, bool isClaimed, bool isSelected, const std::string& title,
                                  bool showRewardAmount) {
    if (auto* animator = Animator()) animator->SetBool("IsOpen", isClaimed);
    if (SelectObject) SelectObject->SetActive(isSelected);
    if (TitleText) TitleText->text = title;
    if (ClaimedObject) ClaimedObject->SetActive(isClaimed);
    if (ShutObject) ShutObject->SetActive(!isClaimed);
    if (auto* content = RewardContent()) content->ShowAndSetData(showRewardAmount, reward, "", isClaimed);
}

// Changes only the looks: nothing here records the claim or tells the reward content that it is
// now claimed.
void UIGiftRewardContent::Claim() {
    if (auto* sound = SoundManager::Instance()) sound->PlayOpenGift();
    if (auto* animator = Animator()) animator->SetTrigger("Open");
    if (SelectObject) SelectObject->SetActive(false);
    if (ClaimedObject) ClaimedObject->SetActive(true);
    if (ShutObject) ShutObject->SetActive(false);
}
