/*
 * Tests the small interface parts that show a reward: the icon with its amount, the gift box
 * around it, and the month reward button. Each test builds the nodes itself, wires them into the
 * component as it is added, and then reads the result from texts, pictures and active flags. The
 * managers from the reward fixture supply the pictures and receive what a claim pays.
 */
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "engine/ui/Animator.hpp"
#include "engine/ui/Components.hpp"
#include "engine/ui/UiTree.hpp"
#include "tests/progression/RewardFixture.hpp"
#include "ui/ScreenLoader.hpp"
#include "ui/UIBigReward.hpp"
#include "ui/UIGiftRewardContent.hpp"
#include "ui/UIRewardButton.hpp"
#include "ui/UIRewardContent.hpp"

using namespace testsupport;
using engine::GameObject;
using engine::ui::CreateNode;

namespace {

class RewardPieces : public RewardTest {
protected:
    // A reference member has to be bound here. The base constructor has already run, so the world
    // exists by now.
    RewardPieces() : canvas(engine::ui::CreateCanvas(world(), "Window")) {}

    // Builds a complete content part under the given parent, with its text, icon and claimed mark
    // wired up before a test uses it.
    UIRewardContent& Content(GameObject& parent) {
        auto& node = CreateNode(world(), "Content", &parent);
        auto& text = CreateNode(world(), "Amount", &node).AddComponent<engine::ui::Text>();
        auto& icon = node.AddComponent<engine::ui::Image>();
        auto& claimed = CreateNode(world(), "Claimed", &node);
        return node.AddComponentWith<UIRewardContent>([&](UIRewardContent& c) {
            c.AmounText = &text;
            c.Icon = &icon;
            c.ClamedLayout = &claimed;
        });
    }

    GameObject& canvas;
};

TEST_F(RewardPieces, ContentShowsTheSmallIconAndTheAmountOrASpecialText) {
    UIRewardContent& content = Content(canvas);
    const Reward coins(RewardType::Coin, 40);
    content.ShowAndSetData(true, &coins, "", true);
    EXPECT_EQ(content.AmounText->text, "40");
    EXPECT_EQ(content.Icon->picture, gifts_->SmallCoin);
    EXPECT_TRUE(content.ClamedLayout->activeSelf());
    // A special text takes the place of the amount: "x2" is written and not 40.
    content.ShowAndSetData(true, &coins, "x2", false);
    EXPECT_EQ(content.AmounText->text, "x2");
    EXPECT_FALSE(content.ClamedLayout->activeSelf());
    content.ShowAndSetData(false, nullptr, "", true);
    EXPECT_FALSE(content.gameObject().activeSelf());
    EXPECT_EQ(content.AmounText->text, "x2");  // no reward: only hidden
}

TEST_F(RewardPieces, GiftBoxOpens) {
    auto& box = CreateNode(world(), "Gift", &canvas);
    auto& animator = box.AddComponent<engine::ui::Animator>();
    auto& select = CreateNode(world(), "Select", &box);
    auto& claimed = CreateNode(world(), "Claimed", &box);
    auto& inner = CreateNode(world(), "Inner", &box);
    inner.SetActive(false);
    UIRewardContent& content = Content(inner);  // found although its branch is hidden
    // Only the two marks are wired. The content is left out on purpose, since the box has to find
    // it among its children by itself.
    auto& gift = box.AddComponentWith<UIGiftRewardContent>([&](UIGiftRewardContent& g) {
        g.SelectObject = &select;
        g.ClaimedObject = &claimed;
    });
    Step();
    const Reward hint(RewardType::Hint, 2);
    gift.SetData(&hint, false, true, "", true);
    EXPECT_FALSE(animator.GetBool("IsOpen"));
    EXPECT_TRUE(select.activeSelf());
    EXPECT_FALSE(claimed.activeSelf());
    EXPECT_EQ(content.AmounText->text, "2");
    EXPECT_EQ(content.Icon->picture, "ui/perk_hint");
    // Claim swaps the two marks on its own, without the data being set again.
    gift.Claim();
    EXPECT_FALSE(select.activeSelf());
    EXPECT_TRUE(claimed.activeSelf());
    gift.SetData(&hint, true, false, "", false);
    EXPECT_TRUE(animator.GetBool("IsOpen"));
    // The flag of the node itself is read, because the inner branch was switched off above and
    // would make activeInHierarchy false in any case.
    EXPECT_FALSE(content.gameObject().activeSelf());
}

// Stands in for the month's rewards: a test fills in the rewards and flags, and claims records
// each call in order, repeats included, so a double claim would show.
class FakeMonth : public IMonthRewards {
public:
    std::vector<Reward> rewards;
    std::map<int, bool> available, claimed;
    std::vector<int> claims;
    const Reward* GetReward(int i) const override {
        // An index outside the list gives null, which is how the button learns that there is no
        // such reward.
        return i >= 0 && i < static_cast<int>(rewards.size()) ? &rewards[static_cast<std::size_t>(i)] : nullptr;
    }
    // The count check comes first because at throws for a missing key. An index never set is
    // therefore simply not available.
    bool IsRewardAvailable(int i) const override { return available.count(i) && available.at(i); }
    bool IsRewardClaimed(int i) const override { return claimed.count(i) && claimed.at(i); }
    // Claiming also withdraws availability, and that is what the button must notice on a second
    // click.
    void ClaimAReward(int i) override {
        claims.push_back(i);
        claimed[i] = true;
        available[i] = false;
    }
};

TEST_F(RewardPieces, AMonthRewardIsClaimedOnce) {
    // The button is never given this window, yet a claim has to bring it up, so it must exist
    // before the first click.
    UIBigReward& big = *screens::BuildWith<UIBigReward>(world(), "BigReward");
    auto& node = CreateNode(world(), "MonthReward", &canvas);
    CreateNode(world(), "Amount", &node).AddComponent<engine::ui::Text>();
    auto& icon = node.AddComponent<engine::ui::Image>();
    auto& lock = CreateNode(world(), "Lock", &node);
    auto& ready = CreateNode(world(), "Ready", &node);
    auto& done = CreateNode(world(), "Done", &node);
    auto& button = node.AddComponentWith<UIRewardButton>([&](UIRewardButton& b) {
        b.Icon = &icon;
        b.LockOverley = &lock;
        b.AvailableLayout = &ready;
        b.ClaimedLayout = &done;
    });
    Step();
    FakeMonth month;
    month.rewards = {Reward(RewardType::Coin, 300), Reward(RewardType::Undo, 2)};
    // Only index 1 is open; index 0 has no entry and so counts as not reached.
    month.available[1] = true;

    button.SetReward(0, &month);  // not yet reached
    EXPECT_TRUE(lock.activeSelf());
    EXPECT_FALSE(ready.activeSelf());
    button.OnClick();
    EXPECT_EQ(player->Coin(), 0);
    EXPECT_TRUE(month.claims.empty());

    button.SetReward(1, &month);
    EXPECT_EQ(node.Find("Amount")->GetComponent<engine::ui::Text>()->text, "2");
    EXPECT_EQ(icon.picture, gifts_->GiftSign[3]);
    EXPECT_FALSE(lock.activeSelf());
    EXPECT_TRUE(ready.activeSelf());
    // Two clicks in a row: the first claims and makes the reward unavailable, so the second must
    // do nothing. The charges end at 2 and not 4, and index 1 is recorded once.
    button.OnClick();
    button.OnClick();
    EXPECT_EQ(Charges(PerksType::Undo), 2);
    EXPECT_EQ(month.claims, std::vector<int>{1});
    EXPECT_TRUE(big.InProgress());
    // Claimed is no longer available: both the lock and the claimed look.
    EXPECT_TRUE(lock.activeSelf());
    EXPECT_TRUE(done.activeSelf());
    EXPECT_FALSE(ready.activeSelf());

    // With two rewards, index 5 is out of range: the button shows its lock, and the click adds
    // nothing to the recorded claims.
    button.SetReward(5, &month);  // no such reward
    EXPECT_TRUE(lock.activeSelf());
    button.OnClick();
    EXPECT_EQ(month.claims, std::vector<int>{1});
}

}  // namespace
