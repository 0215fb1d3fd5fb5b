/*
 * Checks how screens are built from JSON descriptions: first the ones the game ships, then small
 * ones held in memory that each carry a chosen fault or feature. A library turns a name into a
 * ScreenBuild, which holds the built root, the list of problems and whether the whole description
 * was refused. The tests compare those three with the nodes in the world and with the log. The
 * last tests boot the game and open windows through the manager to see which window takes a tap
 * and what an unknown id does.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/UILossWindow.hpp"
#include "engine/ui/Components.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/UiTree.hpp"
#include "tests/support/BootedGame.hpp"
#include "tests/support/WorldFixture.hpp"
#include "ui/GUIManager.hpp"
#include "ui/ScreenLoader.hpp"
#include "ui/Strings.hpp"
#include "ui/UIButton.hpp"
#include "ui/UIWindow.hpp"

using engine::GameObject;
using engine::ui::EventSystem;
using engine::ui::FindPath;
using engine::ui::RectTransform;

namespace {

// Every description the game ships builds on its own, with the pictures of
// the build, and every behaviour in it finds what it binds.
class ScreenDescriptionsTest : public testsupport::WorldTest {};

TEST_F(ScreenDescriptionsTest, EveryDescriptionBuildsAndEveryBindingResolves) {
    const auto& library = testsupport::GameScreens();
    const std::vector<std::string> names = library->Names();
    // Without this the loop below would pass on an empty library, having checked nothing.
    ASSERT_GT(names.size(), 20u) << "no descriptions found";
    // The windows each scene's interface holds, and the window each description is.
    std::set<std::string> inScenes;
    // Keyed by description name, with the window id as value, so that a failure at the end can
    // name both.
    std::map<std::string, std::string> windowOf;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        // Each description gets a fresh world, so nothing left by an earlier one can satisfy a
        // binding or a lookup.
        RebuildWorld();
        ScreenBuild built = library->Build(world(), name);
        EXPECT_FALSE(built.refused);
        // Problems are added as non-fatal failures, so one run lists them for the whole set of
        // descriptions instead of stopping at the first.
        for (const std::string& problem : built.problems) ADD_FAILURE() << problem;
        ASSERT_NE(built.root, nullptr);
        if (auto* window = built.Get<UIWindow>(); window && !window->WindowId.empty())
            windowOf[name] = window->WindowId;
        // Only these two descriptions count as scenes; the ids of the windows inside them are what
        // the final check looks for.
        if (name != "GameUI" && name != "LoginUI") continue;
        std::vector<UIWindow*> windows;
        engine::ui::FindAllInChildren(*built.root, windows);
        for (const UIWindow* window : windows) {
            if (window->WindowId.empty()) continue;
            // The insertion reports false for an id already present. The set is shared by both
            // scenes, so an id used once in each of them counts as a duplicate too.
            EXPECT_TRUE(inScenes.insert(window->WindowId).second) << window->WindowId << " is registered twice";
        }
    }
    // A lower bound, so that a search which finds too few windows is noticed here and not only
    // through the ids missing below.
    EXPECT_GE(inScenes.size(), 16u);
    // The reverse direction: a window that has a description but is placed in neither scene could
    // not be opened by its id.
    for (const auto& [name, id] : windowOf) EXPECT_TRUE(inScenes.count(id)) << name << " (" << id << ") is in no scene";
}

// A library over texts in memory, for descriptions the game does not ship.
std::shared_ptr<ScreenLibrary> Library(std::map<std::string, std::string> files) {
    // The map is captured by value because the library keeps the reader after this function
    // returns. An empty optional means there is no such description. The picture test is a prefix
    // match: "ui/badge" exists, "faces/none/99" does not.
    return std::make_shared<ScreenLibrary>(
        [files](const std::string& name) -> std::optional<std::string> {
            auto found = files.find(name);
            if (found == files.end()) return std::nullopt;
            return found->second;
        },
        [](const std::string& picture) { return picture.rfind("ui/", 0) == 0; });
}

class ScreenLoaderTest : public testsupport::WorldTest {};

// A fault in a description's own nodes refuses it whole; a fault inside a part
// (or in how it is used) refuses that part alone. Either way the message names
// the file and the node, and a labelled stand-in takes the refused place.
TEST_F(ScreenLoaderTest, RefusesABadDescriptionSayingWhereAndBuildsAStandInInItsPlace) {
    const std::string part =
        R"({"parameters": {"title": ""}, "root": {"name": "Box", "children": [
             {"name": "Title", "text": {"key": "$title"}}]}})";
    // One faulty screen with what is expected of it. The fragments in said must all occur in the
    // same single message, in no particular order.
    struct Case {
        const char* what;
        std::string root;  // the "root" of Screen.json
        std::vector<std::string> said;
        const char* standIn;  // where the stand-in is below the built root ("" the root itself)
        bool whole;           // the whole description is refused
    };
    const Case cases[] = {
        {"an unknown member",
         R"({"name": "W", "children": [{"name": "Frame", "colour": "#FFFFFF"}]})",
         {"Screen.json", "\"W/Frame\"", "unknown member \"colour\""},
         "",
         true},
        {"a member of the wrong type",
         R"({"name": "W", "rect": {"size": "large"}})",
         {"Screen.json", "\"W\"", "\"size\" must be a pair of numbers"},
         "",
         true},
        {"a colour that is not one",
         R"({"name": "W", "image": {"picture": "", "color": "red"}})",
         {"\"W\"", "\"red\", not a colour"},
         "",
         true},
        {"a picture that is not there",
         R"({"name": "W", "children": [{"name": "Icon", "image": {"picture": "faces/none/99"}}]})",
         {"\"W/Icon\"", "no picture \"faces/none/99\""},
         "",
         true},
        {"a text key without a text",
         R"({"name": "W", "text": {"key": "no.such.text"}})",
         {"\"W\"", "no text \"no.such.text\""},
         "",
         true},
        {"an outline that is only a colour",
         R"({"name": "W", "text": {"outline": "#000000"}})",
         {"\"W\"", "\"outline\" must be an object"},
         "",
         true},
        {"an outline with a misspelt member",
         R"({"name": "W", "text": {"outline": {"colour": "#000000"}}})",
         {"\"W\"", "outline", "unknown member \"colour\""},
         "",
         true},
        {"a behaviour no description may name",
         R"({"name": "W", "behaviour": "UIShopWindow"})",
         {"\"W\"", "no behaviour \"UIShopWindow\""},
         "",
         true},
        {"a window without a behaviour",
         R"({"name": "W", "window": "ShopWindow"})",
         {"\"W\"", "needs the behaviour"},
         "",
         true},
        {"a slider whose fill is a text",
         R"({"name": "W", "slider": {"fill": 3}})",
         {"\"W\"", "\"fill\" must be a text"},
         "",
         true},
        {"a part that is not there",
         R"({"name": "W", "children": [{"prefab": "parts/Nothing"}]})",
         {"no description parts/Nothing.json", "used by Screen.json"},
         "Nothing",
         false},
        {"a parameter the part does not have",
         R"({"prefab": "parts/Box", "parameters": {"titel": "x"}})",
         {"parts/Box.json", "\"titel\" is not one of its parameters (title)"},
         "",
         false},
        {"a fault in what an instance sets on its part",
         R"({"name": "W", "children": [{"prefab": "parts/Box", "rect": {"pivot": 0.5}}]})",
         {"parts/Box.json as Screen.json sets it: node \"W/Box\", rect: \"pivot\" must be a pair"},
         "Box",
         false},
        {"an override of a node the part does not have",
         R"({"name": "W", "children": [{"prefab": "parts/Box", "overrides": {"Tittle": {"active": false}}}]})",
         {"Screen.json", "override \"Tittle\" names no node of parts/Box.json"},
         "Box",
         false},
        {"a part used inside itself",
         R"({"name": "W", "children": [{"prefab": "parts/Loop"}]})",
         {"parts/Loop.json is used inside itself"},
         "L/Loop",
         false},
    };
    // Every case gets a new world and an empty log, so the message searched for in the log can
    // only come from its own build.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RebuildWorld();
        log.Clear();
        // The case supplies only the value of "root"; the wrapping object is joined around it
        // here. The two parts are present for each case, and a screen that does not use them is
        // not troubled by the fault in Loop.
        auto library = Library({{"Screen", R"({"root": )" + c.root + "}"},
                                {"parts/Box", part},
                                {"parts/Loop", R"({"root": {"name": "L", "children": [{"prefab": "parts/Loop"}]}})"}});
        ScreenBuild built = library->Build(world(), "Screen");
        EXPECT_EQ(built.refused, c.whole);
        // Exactly one: a fault inside a part must not be reported a second time by the screen that
        // uses it. It is fatal because the first entry is read right after.
        ASSERT_EQ(built.problems.size(), 1u);
        for (const std::string& fragment : c.said) {
            EXPECT_NE(built.problems[0].find(fragment), std::string::npos) << built.problems[0];
        }
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, built.problems[0]));
        // In the refused place: a frame that says the screen is unavailable.
        ASSERT_NE(built.root, nullptr);
        GameObject* standIn = *c.standIn ? built.root->Find(c.standIn) : built.root;
        ASSERT_NE(standIn, nullptr);
        auto* title = standIn->Find("Frame/Title");
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->GetComponent<engine::ui::Text>()->text, Strings::Get("screen.unavailable"));
    }

    // Broken JSON, a member written twice and a byte-order mark are refused too.
    for (const auto& [text, said] : std::vector<std::pair<std::string, std::string>>{
             {R"({"root": {"name": "W",)", "not valid JSON"},
             {R"({"root": {"name": "W", "name": "V"}})", "\"name\" appears twice"},
             {"\xEF\xBB\xBF{\"root\": {\"name\": \"W\"}}", "byte-order mark"}}) {
        // The byte-order mark is written as three hex escapes. A hex escape runs on for as long as
        // hex digits follow, and the brace after the last one ends it.
        RebuildWorld();
        // The library is a temporary that is released at the end of this statement, so the build
        // result must stand on its own from here on.
        ScreenBuild built = Library({{"Screen", text}})->Build(world(), "Screen");
        // Fatal, because the next line reads the first problem and an accepted description need
        // not have one.
        ASSERT_TRUE(built.refused);
        EXPECT_NE(built.problems[0].find(said), std::string::npos) << built.problems[0];
    }
}

// One bad window in a layer takes only its own place: the layer's other nodes
// are built, and the game still opens and closes the window by its id.
TEST_F(ScreenLoaderTest, ARefusedWindowInALayerStandsInAloneUnderItsId) {
    // The shop window's only fault is a text where "stretch" needs another type. The layer around
    // it and the badge beside it are well formed.
    auto library = Library({
        {"Layer", R"({"root": {"name": "Windows", "canvas": {}, "children": [
            {"prefab": "ShopWindow"},
            {"name": "Badge", "image": {"picture": "ui/badge"}}]}})"},
        {"ShopWindow", R"({"root": {"name": "ShopWindow", "window": "ShopWindow", "behaviour": "UIPlaceholderWindow",
            "children": [{"name": "Frame", "rect": {"stretch": "yes"}}]}})"},
    });
    ScreenBuild layer = library->Build(world(), "Layer");
    EXPECT_FALSE(layer.refused);
    ASSERT_EQ(layer.problems.size(), 1u);
    // The message names the file at fault, but gives the node's path from the root of the layer
    // that uses it.
    EXPECT_NE(layer.problems[0].find("ShopWindow.json: node \"Windows/ShopWindow/Frame\", rect: \"stretch\" must be"),
              std::string::npos)
        << layer.problems[0];
    ASSERT_NE(layer.root->Find("Badge"), nullptr);
    EXPECT_EQ(layer.root->Find("Badge")->GetComponent<engine::ui::Image>()->picture, "ui/badge");
    auto* window = layer.root->Find("ShopWindow")->GetComponent<UIWindow>();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->WindowId, "ShopWindow");
    EXPECT_FALSE(window->IsOpen()) << "a window waits to be opened";
    window->Open();
    Step();
    EXPECT_TRUE(EventSystem::TapPath(world(), "Windows/ShopWindow/Frame/Close"));
    EXPECT_FALSE(window->IsOpen());
}

TEST_F(ScreenLoaderTest, ReportsEveryBindingThatDoesNotResolveAndEverySettingItCannotUse) {
    // A loss window with a label where its replay button should be, a lost OK
    // button, a misspelt setting and a button animation of the wrong name.
    auto library = Library({{"Loss", R"({"root": {"name": "LossWindow", "behaviour": "UILossWindow", "children": [
        {"name": "Frame", "children": [
            {"name": "OtherChance", "button": {}, "behaviour": {"type": "UIButton", "InitAnimation": "Spin"}},
            {"name": "Replay", "text": {"key": "button.replay"}, "behaviour": {"type": "UIButton", "InitAnimaton": "Scale"}}
        ]}]}})"}});
    // Unlike a malformed member, a binding that fails leaves the screen standing, so the loss
    // window is there to be fetched and all its faults can be gathered in one build.
    ScreenBuild built = library->Build(world(), "Loss");
    EXPECT_FALSE(built.refused) << "a binding is checked as the screen is built, not refused";
    ASSERT_NE(built.Get<UILossWindow>(), nullptr);
    // Searches every problem for the fragment, so the checks below do not depend on the order in
    // which bindings are resolved.
    auto said = [&](const std::string& fragment) {
        for (const auto& p : built.problems) {
            if (p.find(fragment) != std::string::npos) return true;
        }
        return false;
    };
    EXPECT_TRUE(said(
        "\"LossWindow/Frame/OtherChance\": setting InitAnimation of UIButton is \"Spin\", not one of GetIn, Scale"));
    EXPECT_TRUE(said("\"LossWindow/Frame/Replay\": UIButton has no setting \"InitAnimaton\""));
    EXPECT_TRUE(said("\"LossWindow/Frame/Replay\": UIButton binds its own node, which has no Button"));
    // The same node is reported twice on purpose: once by the button behaviour sitting on it and
    // once by the window that binds it from above.
    EXPECT_TRUE(said("\"LossWindow\": UILossWindow binds \"Frame/Replay\", which has no Button"));
    EXPECT_TRUE(said("\"LossWindow\": UILossWindow binds \"Frame/Ok\", which is missing"));
    // One for OtherChance, one for the missing Ok, and three for Replay: its misspelt setting, its
    // own missing Button and the window's binding to it. A sixth would mean something is reported
    // twice.
    EXPECT_EQ(built.problems.size(), 5u);
    for (const auto& p : built.problems) EXPECT_TRUE(log.Contains(engine::LogLevel::Error, p)) << p;
}

TEST_F(ScreenLoaderTest, APartTakesItsParametersOverridesAndAddedChildren) {
    // Ok replaces the picture, the position and the text key, and adds a child; No takes the part
    // as it is. The width is given as "$width" inside an array, so substitution must put in the
    // number 300 and not a text, or the size would be refused.
    auto library = Library({
        {"parts/Button", R"({"parameters": {"picture": "ui/button_green", "width": 300},
            "root": {"name": "Button", "rect": {"position": [10, 20], "size": ["$width", 100]},
                     "image": {"picture": "$picture"}, "button": {},
                     "children": [{"name": "Text", "rect": {"stretch": true}, "text": {"key": "", "size": 40}}]}})"},
        {"Screen", R"({"root": {"name": "Screen", "children": [
            {"prefab": "parts/Button", "name": "Ok", "rect": {"position": [5, 6]}, "parameters": {"picture": "ui/button_red"},
             "overrides": {"Text": {"text": {"key": "dialog.ok"}}},
             "children": [{"name": "Badge", "image": {"picture": "ui/badge"}}]},
            {"prefab": "parts/Button", "name": "No"}]}})"},
    });
    ScreenBuild built = library->Build(world(), "Screen");
    ASSERT_FALSE(built.refused) << built.problems.front();
    GameObject* ok = built.root->Find("Ok");
    ASSERT_NE(ok, nullptr);
    auto* rect = ok->GetComponent<RectTransform>();
    EXPECT_EQ(rect->anchoredPosition, (engine::Vector2{5, 6})) << "the instance moves it";
    // The instance's rect sets only the position, so it is merged member by member: [10, 20]
    // becomes [5, 6], while the size stays at the default width 300 by 100.
    EXPECT_EQ(rect->sizeDelta, (engine::Vector2{300, 100})) << "and keeps the part's size";
    EXPECT_EQ(ok->GetComponent<engine::ui::Image>()->picture, "ui/button_red");
    // Nothing in the description asks for this type, so it has to follow from the picture.
    EXPECT_EQ(ok->GetComponent<engine::ui::Image>()->type, engine::ui::ImageType::Sliced)
        << "a kit picture with borders";
    EXPECT_EQ(ok->Find("Text")->GetComponent<engine::ui::Text>()->text, Strings::Get("dialog.ok"));
    EXPECT_EQ(ok->Find("Text")->GetComponent<engine::ui::Text>()->style.fontSize, 40.0f)
        << "the override changes only the key";
    // The part's own Text plus the added Badge. Replacing the children instead of appending would
    // leave one.
    ASSERT_EQ(ok->children().size(), 2u);
    EXPECT_EQ(ok->children()[1]->name(), "Badge") << "added after the part's own children";
    GameObject* no = built.root->Find("No");
    ASSERT_NE(no, nullptr);
    EXPECT_EQ(no->GetComponent<engine::ui::Image>()->picture, "ui/button_green") << "the default";
    EXPECT_EQ(no->Find("Text")->GetComponent<engine::ui::Text>()->text, "");
    // Only the key set by the override is listed, so the keys are collected after overrides are
    // applied and not from the part's file alone.
    EXPECT_EQ(library->TextKeys("Screen"), std::vector<std::string>{"dialog.ok"});
}

// A window opened from another window comes on top of it: the shop that the
// extra slot's question leads to is tapped, not the extra slot window under it.
class WindowOnTopTest : public testsupport::BootedGameTest {};

TEST_F(WindowOnTopTest, TheShopOpenedFromTheExtraSlotsQuestionTakesTheTaps) {
    // Stored before the boot, so that the game starts with too few coins and the purchase leads to
    // the question.
    prefs().SetInt("coin", 0);
    Boot(12);
    GUIManager::Instance()->OpenBuyGrid();
    // Time passes after each step of the chain, so that the next window or box is in place before
    // it is tapped.
    Seconds(0.4);
    ASSERT_TRUE(EventSystem::TapPath(game(), "GameUI/Windows/BuyGrid/Frame/Buy"));
    Seconds(0.4);
    // Not enough coins: the question, and its yes opens the shop.
    ASSERT_TRUE(EventSystem::TapPath(game(), "UIManager/Dialogs/DialogBox(Clone)/Box/Ok"));
    Seconds(0.4);
    GameObject* shop = Node("GameUI/Windows/ShopWindow");
    GameObject* extraSlot = Node("GameUI/Windows/BuyGrid");
    ASSERT_TRUE(shop->activeSelf());
    ASSERT_TRUE(extraSlot->activeSelf());
    // Both close buttons lie on the same spot; the one on top takes the tap.
    ASSERT_TRUE(EventSystem::TapPath(game(), "GameUI/Windows/ShopWindow/Frame/Close"));
    Seconds(0.2);
    // The shop is gone while the slot window stays, so a single tap closed a single window and did
    // not pass through to the button beneath.
    EXPECT_FALSE(shop->activeSelf());
    EXPECT_TRUE(extraSlot->activeSelf());
    ASSERT_TRUE(EventSystem::TapPath(game(), "GameUI/Windows/BuyGrid/Frame/Close"));
    Seconds(0.2);
    EXPECT_FALSE(extraSlot->activeSelf());
}

TEST_F(WindowOnTopTest, AnIdNoDescriptionRegistersOpensNothing) {
    Boot(12);
    // The refusal shows twice: as the return value for the caller and as a warning that names the
    // id.
    EXPECT_FALSE(GUIManager::Instance()->Open("QuestWindow"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "window QuestWindow not opened"));
    EXPECT_NE(GUIManager::Instance()->Window("UpdateWindow"), nullptr) << "the start-up scene's window is known too";
}

}  // namespace
