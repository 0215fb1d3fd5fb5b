/*
 * Turns the class name written in a screen description into a function that puts that behaviour on
 * a node. A constant table pairs each name with one instance of a function template, so a name
 * read from data reaches a concrete C++ type without any registration at start-up. Callers look
 * the name up first, test the pointer, then call it with the node and the ScreenNodes that carries
 * its settings. The long include list is needed because the template wants the complete type of
 * everything the table names.
 */
#include "ui/ScreenBehaviours.hpp"

#include <algorithm>
#include <utility>

#include "ads/UIAdPlayback.hpp"
#include "ads/UIBrimoxInterstialBanner.hpp"
#include "ads/UiPromotion.hpp"
#include "core/DestroyingBlock.hpp"
#include "debug/DebugPanel.hpp"
#include "core/GUIBuyGrid.hpp"
#include "core/GUIDeckSlot.hpp"
#include "core/GUIEndLevel.hpp"
#include "core/GUIPerkButton.hpp"
#include "core/GUIPuzzleSheet.hpp"
#include "core/StarCoin.hpp"
#include "core/TutorialGameplay.hpp"
#include "core/TutorialManager.hpp"
#include "core/TutorialPerk.hpp"
#include "core/UIBlock.hpp"
#include "core/UIDeck.hpp"
#include "core/UIFlyingCell.hpp"
#include "core/UIGamePanel.hpp"
#include "core/UIHype.hpp"
#include "core/UIHypeManager.hpp"
#include "core/UILevelButton.hpp"
#include "core/UILossWindow.hpp"
#include "core/UIPauseWindow.hpp"
#include "core/UIStagePanel.hpp"
#include "progression/UIAchivmentWindow.hpp"
#include "progression/UIDailyChallengPanel.hpp"
#include "progression/UIQuestWindow.hpp"
#include "core/UIStar.hpp"
#include "presentation/BackGround.hpp"
#include "presentation/FxManager.hpp"
#include "presentation/Loading.hpp"
#include "progression/GUIProgressBar.hpp"
#include "progression/UIBoardBGsWindow.hpp"
#include "progression/UIBuyCustome.hpp"
#include "progression/UIDailyReward.hpp"
#include "progression/UIDailyWheelWindow.hpp"
#include "progression/UITransferWindow.hpp"
#include "progression/UILevelChest.hpp"
#include "ui/GUIManager.hpp"
#include "ui/ScreenNodes.hpp"
#include "ui/UIAlert.hpp"
#include "ui/UIBigReward.hpp"
#include "ui/UIButton.hpp"
#include "ui/UICastWindow.hpp"
#include "ui/UICounter.hpp"
#include "ui/UICustomButton.hpp"
#include "ui/UIDialogBox.hpp"
#include "ui/UIDropItem.hpp"
#include "ui/UIDynamicText.hpp"
#include "ui/UIGiftRewardContent.hpp"
#include "ui/UIHeader.hpp"
#include "ui/UIKeypad.hpp"
#include "ui/UIItemDropedManager.hpp"
#include "ui/UIManager.hpp"
#include "ui/UIMenuPanel.hpp"
#include "ui/UIPanel.hpp"
#include "ui/UIPaymentSheet.hpp"
#include "ui/UIRateUsWindow.hpp"
#include "ui/UIRewardButton.hpp"
#include "ui/UIRewardContent.hpp"
#include "ui/UISettingWindow.hpp"
#include "ui/UIShopGift.hpp"
#include "ui/UIShopItem.hpp"
#include "ui/UIShopWindow.hpp"
#include "ui/UIStoreWindows.hpp"
#include "ui/UITabButton.hpp"
#include "ui/UITimeBar.hpp"
#include "ui/UITimer.hpp"
#include "ui/UIUpdateRewardWindow.hpp"
#include "ui/UIUpdateWindow.hpp"
#include "ui/UIVideoWindow.hpp"
#include "ui/UIWindow.hpp"

namespace {

// Each instance has the same plain signature, so its address fits AttachScreenBehaviour and can
// sit in a constant table. T must derive from engine::Behaviour, since the new component is
// returned as that base, which BuildNode later casts to a window or a panel.
template <typename T>
engine::Behaviour& Attach(engine::GameObject& node, ScreenNodes& nodes) {
    // The callback gets the new component before it wakes, which is why Bind is called in here and
    // not after the call returns.
    return node.AddComponentWith<T>([&](T& behaviour) {
        // Decided per type while compiling: without a Bind that accepts a ScreenNodes& the call is
        // dropped, so plain behaviours need no empty one. The test is silent: a Bind that is
        // private or takes another argument counts as absent, and the settings written for it are
        // then left unread.
        if constexpr (requires { behaviour.Bind(nodes); }) behaviour.Bind(nodes);
    });
}

// Both members are constant expressions, a view of a literal and the address of a function, so the
// table needs no initialisation at run time.
struct Entry {
    // The exact text a description writes. It lives in data as well, so renaming a class means
    // keeping this text or changing the descriptions with it.
    std::string_view type;
    AttachScreenBehaviour attach;
};

// One line per behaviour a description can name; a new screen's behaviour joins here.
constexpr Entry kBehaviours[] = {
    {"BackGround", &Attach<BackGround>},
    {"BackGroundManager", &Attach<BackGroundManager>},
    {"BGItem", &Attach<BGItem>},
    {"DebugPanel", &Attach<DebugPanel>},
    {"DestroyingBlock", &Attach<DestroyingBlock>},
    {"FxManager", &Attach<FxManager>},
    {"GUIBuyGrid", &Attach<GUIBuyGrid>},
    {"GUIDeckSlot", &Attach<GUIDeckSlot>},
    {"GUIEndLevel", &Attach<GUIEndLevel>},
    {"GUIManager", &Attach<GUIManager>},
    {"GUIPerkButton", &Attach<GUIPerkButton>},
    {"GUIProgressBar", &Attach<GUIProgressBar>},
    {"GUIPuzzleSheet", &Attach<GUIPuzzleSheet>},
    {"Loading", &Attach<Loading>},
    {"MenuBackGround", &Attach<MenuBackGround>},
    {"ParticleFX", &Attach<ParticleFX>},
    {"StarCoin", &Attach<StarCoin>},
    {"TutorialGameplay", &Attach<TutorialGameplay>},
    {"TutorialManager", &Attach<TutorialManager>},
    {"TutorialPerk", &Attach<TutorialPerk>},
    {"UIAchivmentCard", &Attach<UIAchivmentCard>},
    {"UIAchivmentWindow", &Attach<UIAchivmentWindow>},
    {"UIAdPlayback", &Attach<UIAdPlayback>},
    {"UIAlert", &Attach<UIAlert>},
    {"UIAlertManager", &Attach<UIAlertManager>},
    {"UIBigReward", &Attach<UIBigReward>},
    {"UIBlock", &Attach<UIBlock>},
    {"UIBoardBGsWindow", &Attach<UIBoardBGsWindow>},
    {"UIBrimoxInterstialBanner", &Attach<UIBrimoxInterstialBanner>},
    {"UIButton", &Attach<UIButton>},
    {"UIBuyCustome", &Attach<UIBuyCustome>},
    {"UICounter", &Attach<UICounter>},
    {"UICastWindow", &Attach<UICastWindow>},
    {"UICustomButton", &Attach<UICustomButton>},
    {"UIDailyChallengPanel", &Attach<UIDailyChallengPanel>},
    {"UIDailyReward", &Attach<UIDailyReward>},
    {"UIDailyWheelWindow", &Attach<UIDailyWheelWindow>},
    {"UIDeck", &Attach<UIDeck>},
    {"UIDialogBox", &Attach<UIDialogBox>},
    {"UIDialogBoxManager", &Attach<UIDialogBoxManager>},
    {"UIDropItem", &Attach<UIDropItem>},
    {"UIDynamicText", &Attach<UIDynamicText>},
    {"UIFlyingCell", &Attach<UIFlyingCell>},
    {"UIFurtuneWheelPart", &Attach<UIFurtuneWheelPart>},
    {"UIGamePanel", &Attach<UIGamePanel>},
    {"UIGiftRewardContent", &Attach<UIGiftRewardContent>},
    {"UIHeader", &Attach<UIHeader>},
    {"UIHype", &Attach<UIHype>},
    {"UIHypeManager", &Attach<UIHypeManager>},
    {"UIItemDropedManager", &Attach<UIItemDropedManager>},
    {"UIKeypad", &Attach<UIKeypad>},
    {"UILevelButton", &Attach<UILevelButton>},
    {"UILevelChest", &Attach<UILevelChest>},
    {"UILossWindow", &Attach<UILossWindow>},
    {"UIManager", &Attach<UIManager>},
    {"UIMenuPanel", &Attach<UIMenuPanel>},
    {"UINoAdsWindow", &Attach<UINoAdsWindow>},
    {"UIPauseWindow", &Attach<UIPauseWindow>},
    {"UIPaymentSheet", &Attach<UIPaymentSheet>},
    {"UIPlaceholderPanel", &Attach<UIPlaceholderPanel>},
    {"UIPlaceholderWindow", &Attach<UIPlaceholderWindow>},
    {"UIQuestLine", &Attach<UIQuestLine>},
    {"UIQuestWindow", &Attach<UIQuestWindow>},
    {"UIRateUsWindow", &Attach<UIRateUsWindow>},
    {"UIRewardButton", &Attach<UIRewardButton>},
    {"UIRewardContent", &Attach<UIRewardContent>},
    {"UISettingWindow", &Attach<UISettingWindow>},
    {"UIShopGift", &Attach<UIShopGift>},
    {"UIShopItem", &Attach<UIShopItem>},
    {"UIShopWindow", &Attach<UIShopWindow>},
    {"UISpecialOfferWindow", &Attach<UISpecialOfferWindow>},
    {"UISpecialShopItem", &Attach<UISpecialShopItem>},
    {"UIStagePanel", &Attach<UIStagePanel>},
    {"UIStar", &Attach<UIStar>},
    {"UITabButton", &Attach<UITabButton>},
    {"UITimeBar", &Attach<UITimeBar>},
    {"UITimer", &Attach<UITimer>},
    {"UITransferWindow", &Attach<UITransferWindow>},
    {"UIUpdateRewardWindow", &Attach<UIUpdateRewardWindow>},
    {"UIUpdateWindow", &Attach<UIUpdateWindow>},
    {"UIVideoWindow", &Attach<UIVideoWindow>},
    {"UiPromotion", &Attach<UiPromotion>},
    {"UiPromotionWindow", &Attach<UiPromotionWindow>},
};

}  // namespace

// The match is exact and case-sensitive. The search is linear because the table is not sorted
// (UICounter stands before UICastWindow), so a binary search would miss entries. If a name stood
// twice, the first entry would win.
AttachScreenBehaviour FindScreenBehaviour(std::string_view type) {
    for (const Entry& e : kBehaviours) {
        if (e.type == type) return e.attach;
    }
    // Null is an ordinary answer: ReadBehaviour turns it into a message and refuses the node.
    // BuildNode relies on that check and calls the result untested.
    return nullptr;
}

// Copies the names into owned strings, in table order, so the caller may sort or keep the list.
std::vector<std::string> ScreenBehaviourNames() {
    std::vector<std::string> names;
    for (const Entry& e : kBehaviours) names.emplace_back(e.type);
    return names;
}
