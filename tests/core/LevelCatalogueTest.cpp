/*
 * Gives the level catalogue files as text, by path or as a level made in code, and checks what it
 * accepts and how each refusal is worded. Cells are written as [sheet, row, column], with rows and
 * columns counted from 1; even sheets hold a 9 x 9 grid and odd ones 8 x 8. One bad level refuses
 * the whole file, so the result then carries an error and no levels. The last two tests use the
 * shipped level file and a separate run of the game.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>

#include <unistd.h>

#include "app/GameRoot.hpp"
#include "core/GameRules.hpp"
#include "core/LevelCatalogue.hpp"
#include "tests/support/GameProcess.hpp"

namespace {

// Fewer faces than the game has, so the face limit is cheap to reach.
LevelCatalogue::Rules Rules() { return {GameRules::kColoumNumber, 16}; }

// Authoring tools may add keys of their own and lay the file out freely.
TEST(LevelCatalogue, ToleratesUnknownKeysAndLayout) {
    // Unknown keys stand at the top, in the level and after the list, with escapes, nesting and an
    // exponent among their values. The error is about row 0, which shows that the reader got
    // through all of them and reached the grid check.
    auto result = LevelCatalogue::Parse(R"( { "seed" : 42, "levels" : [ { "note" : "ab\"c\u00e9",
        "cells" : [ [ 0 , 1 , 1 ] , [0,-0,2], [0, 1, 3] ], "extra": [{"x": [true, false, null, -1.5e3]}], "types" : 1 } ],
        "more": {} } )",
                                        Rules());
    // -0 is a whole number, and row 0 lies outside the grid.
    EXPECT_NE(result.error.find("level 1 is refused: cell (sheet 0, row 0, column 2) lies outside"), std::string::npos)
        << result.error;
    // The same text with row 2 in place of -0, so the row was the one obstacle.
    auto fixed = LevelCatalogue::Parse(R"( { "seed" : 42, "levels" : [ { "note" : "ab\"c\u00e9",
        "cells" : [ [ 0 , 1 , 1 ] , [0,2,2], [0, 1, 3] ], "extra": [{"x": [true, false, null, -1.5e3]}], "types" : 1 } ],
        "more": {} } )",
                                       Rules());
    ASSERT_TRUE(fixed.ok()) << fixed.error;
    ASSERT_EQ(fixed.levels.size(), 1u);
    EXPECT_EQ(fixed.levels[0]->Cells[1].Pos, (engine::Vector2{2, 2}));
}

TEST(LevelCatalogue, ReadsLevelsInPlayOrder) {
    auto result = LevelCatalogue::Parse(R"({"levels": [
        {"types": 1, "cells": [[0,1,1],[0,1,2],[0,1,3]]},
        {"types": 2, "cells": [[0,9,9],[1,8,8],[0,1,1],[1,1,1],[0,5,5],[0,5,6]]}]})",
                                        Rules());
    ASSERT_TRUE(result.ok()) << result.error;
    ASSERT_EQ(result.levels.size(), 2u);
    EXPECT_EQ(result.levels[0]->TypeNumber, 1);
    // Level numbers come from the place in the list, starting at 1.
    EXPECT_EQ(result.levels[1]->LevelNumber, 2);
    ASSERT_EQ(result.levels[1]->Cells.size(), 6u);
    // Cells keep the order of the file and are not sorted by sheet. This level also uses the last
    // position of each grid, 9,9 on sheet 0 and 8,8 on sheet 1.
    EXPECT_EQ(result.levels[1]->Cells[1].SheetNumber, 1);
    EXPECT_EQ(result.levels[1]->Cells[1].Pos, (engine::Vector2{8, 8}));
}

// Every refusal names the level (the second entry here) and the rule.
TEST(LevelCatalogue, RefusesBrokenLayoutsNamingLevelAndRule) {
    // A valid level goes first, so the refusal has to count to 2, and the empty result shows that
    // the good level is dropped along with the bad one.
    const std::string good = R"({"types": 1, "cells": [[0,1,1],[0,1,2],[0,1,3]]})";
    // Each entry breaks one rule, with a piece of the message expected for it. Sheets may leave no
    // gap: cells on 0 and 2 fail for the empty sheet 1. A whole number must be written as one and
    // fit an int, so 3e0 and 99999999999 are both refused. Row 9 fits an even sheet but not an odd
    // one, and 17 types exceed the 16 faces set by Rules above.
    struct Case {
        const char* entry;
        const char* message;
    } cases[] = {
        {R"({"types": 1, "cells": []})", "no cells"},
        {R"({"types": 1, "cells": [[0,1,1],[0,1,2]]})", "not a multiple of 3"},
        {R"({"types": 0, "cells": [[0,1,1],[0,1,2],[0,1,3]]})", "not above 0"},
        {R"({"types": -1, "cells": [[0,1,1],[0,1,2],[0,1,3]]})", "not above 0"},
        {R"({"types": 1, "cells": [[0,1,1],[0,1,2],[2,1,3]]})", "sheet 1 has no cells"},
        {R"({"types": 1, "cells": [[-1,1,1],[-1,1,2],[-1,1,3]]})", "negative sheet"},
        {R"({"types": 1, "cells": [[0,1,1],[0,1,2],[2000000000,1,3]]})", "sheet 2000000000 lies above sheets that have no cells"},
        {R"({"types": 1, "cells": [[0,1,1],[0,1,2],[0,1,99999999999]]})", "cell 3 is not three whole numbers"},
        {R"({"types": 1, "cells": [[0,1,1],[0,1,2],[0,1,3,4]]})", "cell 3 is not three whole numbers"},
        {R"({"types": 1, "cells": [[0,1,1],[0,1,2],[0,1,3e0]]})", "cell 3 is not three whole numbers"},
        {R"({"types": 1, "cells": [[0,1,1],[0,1,2],"0,1,3"]})", "cell 3 is not three whole numbers"},
        {R"({"types": 1, "cells": {"a": 1}})", "\"cells\" is missing"},
        {R"({"types": 1, "cells": [[0,1,1],[0,1,2],[0,10,3]]})", "outside the 9 x 9 grid of an even sheet"},
        {R"({"types": 1, "cells": [[0,1,1],[0,1,2],[1,9,3]]})", "outside the 8 x 8 grid of an odd sheet"},
        {R"({"types": 1, "cells": [[0,1,1],[0,1,2],[0,3,0]]})", "outside the 9 x 9"},
        {R"({"types": 1, "cells": [[0,1,1],[0,1,2],[0,1,1]]})", "two cells share the position (sheet 0, row 1, column 1)"},
        {R"({"types": 17, "cells": [[0,1,1],[0,1,2],[0,1,3]]})", "exceed the 16 faces"},
        {R"({"types": 1, "cells": [[0,1,1],[0,1,2],[0,1.5,3]]})", "cell 3 is not three whole numbers"},
        {R"({"types": 1, "cells": [[0,1,1],[0,1,2],[0,1]]})", "cell 3 is not three whole numbers"},
        {R"({"types": "1", "cells": [[0,1,1],[0,1,2],[0,1,3]]})", "\"types\" is missing"},
        {R"({"cells": [[0,1,1],[0,1,2],[0,1,3]]})", "\"types\" is missing"},
        {R"({"types": 1})", "\"cells\" is missing"},
        {R"([1,2])", "not an object"},
    };
    for (auto c : cases) {
        auto result = LevelCatalogue::Parse(R"({"levels": [)" + good + "," + c.entry + "]}", Rules());
        EXPECT_FALSE(result.ok()) << c.entry;
        EXPECT_TRUE(result.levels.empty()) << c.entry;
        // The level and the rule are searched for separately, since a message may hold more text
        // between them.
        EXPECT_NE(result.error.find("level 2 is refused: "), std::string::npos) << result.error;
        EXPECT_NE(result.error.find(c.message), std::string::npos) << c.entry << " -> " << result.error;
    }
}

TEST(LevelCatalogue, RefusesFilesWithoutLevels) {
    // Text that is not strict JSON (a leading zero, a trailing comma, an unknown escape, anything
    // after the closing brace) is told apart from valid JSON of the wrong shape, such as a
    // top-level array or a number for "levels".
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {{"", "not valid JSON"},
                 {R"({"levels": [)", "not valid JSON"},
                 {R"({"level": []})", "no \"levels\" list"},
                 {R"([])", "no \"levels\" list"},
                 {R"({"levels": []})", "lists no levels"},
                 {R"({"levels": [{"types": 01, "cells": []}]})", "not valid JSON"},
                 {R"({"levels": [{"types": 1, "cells": [[0,1,1],[0,1,2],[0,1,3]]}]} x)", "not valid JSON"},
                 {R"({"levels": [{"types": 1, "cells": [[0,1,1],[0,1,2],[0,1,3]]}])", "not valid JSON"},
                 {R"({"levels": [{"types": 1, "cells": [[0,1,1],[0,1,2],[0,1,3],]}]})", "not valid JSON"},
                 {R"({"levels": [{"name": "unterminated}]})", "not valid JSON"},
                 {R"({"levels": [{"name": "bad \q escape", "types": 1}]})", "not valid JSON"},
                 {R"({"levels": 5})", "no \"levels\" list"}};
    for (auto c : cases) {
        auto result = LevelCatalogue::Parse(c.text, Rules());
        EXPECT_NE(result.error.find(c.message), std::string::npos) << c.text << " -> " << result.error;
    }
    // An unreadable path is reported in the result's error, like any other refusal.
    auto missing = LevelCatalogue::LoadFile("/nonexistent/main.json", Rules());
    EXPECT_NE(missing.error.find("cannot be read"), std::string::npos);
}

// What an editor or a merge may leave in the file is refused with its reason,
// never read as something else: a mark before the text, a key given twice
// (a JSON library keeps the last silently), a row no float holds exactly.
TEST(LevelCatalogue, RefusesAMarkDuplicateKeysAndRowsBeyondAnyGrid) {
    const std::string good = R"({"types": 1, "cells": [[0,1,1],[0,1,2],[0,1,3]]})";
    struct Case {
        // Owns its text, because the entries are joined at run time and a pointer to the joined
        // temporary would dangle.
        std::string text;
        const char* message;
    } cases[] = {
        {"\xEF\xBB\xBF{\"levels\": [" + good + "]}", "starts with a byte-order mark"},
        {R"({"levels": [)" + good + "], \"levels\": [" + good + "]}", "gives the key \"levels\" twice"},
        {R"({"generator": {"seed": 1, "seed": 2}, "levels": [)" + good + "]}",
         "gives the key \"seed\" twice in one object (in \"generator\")"},
        {R"({"levels": [)" + good + R"(, {"types": 1, "types": 2, "cells": [[0,1,1],[0,1,2],[0,1,3]]}]})",
         "level 2 is refused: it gives the key \"types\" twice"},
        {R"({"levels": [)" + good + R"(, {"types": 1, "cells": [[0,1,1],[0,1,2],[0,1,3]], "cells": [[0,1,1],[0,1,2],[0,1,3]]}]})",
         "level 2 is refused: it gives the key \"cells\" twice"},
        {R"({"levels": [)" + good + R"(, {"types": 1, "knobs": {"a": 1, "a": 1}, "cells": [[0,1,1],[0,1,2],[0,1,3]]}]})",
         "level 2 is refused: it gives the key \"a\" twice"},
        {R"({"levels": [)" + good + R"(, {"types": 1, "cells": [[0,1,1],[0,1,2],[0,2147483647,3]]}]})",
         "level 2 is refused: cell 3 (sheet 0, row 2147483647, column 3) lies outside every grid"},
        {R"({"levels": [)" + good + R"(, {"types": 1, "cells": [[0,1,1],[0,1,2],[1,1,-2147483648]]}]})",
         "level 2 is refused: cell 3 (sheet 1, row 1, column -2147483648) lies outside every grid"},
        {R"({"levels": [)" + good + R"(, {"types": 1, "cells": [[0,1,1],[0,1,2],[0,16777217,1]]}]})",
         "level 2 is refused: cell 3 (sheet 0, row 16777217, column 1) lies outside every grid"},
    };
    // A repeated key is refused at the top, in a nested object and in a level, even under a key
    // the game ignores ("knobs") and even with equal values. The place is named by the enclosing
    // key or the level number. Rows are judged before they become floats: 16777217 is 2^24 + 1,
    // which a float would round to 16777216, yet the message shows it exactly.
    for (const auto& c : cases) {
        auto result = LevelCatalogue::Parse(c.text, Rules());
        EXPECT_TRUE(result.levels.empty()) << c.text;
        EXPECT_NE(result.error.find(c.message), std::string::npos) << c.text << " -> " << result.error;
    }
}

// A level made in code may hold any float; its check converts none that an int cannot hold.
TEST(LevelCatalogue, ValidatesAnyCoordinateAMadeLevelHolds) {
    // NaN compares false with everything, so a range test that looks for values too low or too
    // high would let it through; it has to be refused as not inside.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Converting 3e9 to int is undefined, since the largest int is 2147483647, so the range is
    // checked on the float itself. 2.5 lies inside the grid and fails the later test for a whole
    // row and column.
    const std::pair<engine::Vector2, const char*> cases[] = {
        {{3e9f, 1}, "cell (sheet 0, row 3e+09, column 1) lies outside the 9 x 9 grid"},
        {{1, -3e9f}, "lies outside the 9 x 9 grid"},
        {{nan, 1}, "lies outside the 9 x 9 grid"},
        {{1, std::numeric_limits<float>::infinity()}, "lies outside the 9 x 9 grid"},
        {{2.5f, 1}, "cell (sheet 0, row 2.5, column 1) is not on a whole row and column"},
    };
    for (const auto& [pos, message] : cases) {
        NormalLevel level;
        level.TypeNumber = 1;
        // Two valid cells bring the count to three, so the position under test is the one thing
        // left to refuse.
        level.Cells = {CellData{0, {1, 1}, true}, CellData{0, {1, 2}, true}, CellData{0, pos, true}};
        const std::string problem = LevelCatalogue::Validate(level, Rules());
        EXPECT_NE(problem.find(message), std::string::npos) << pos.x << "," << pos.y << " -> " << problem;
    }
}

// The progression counts a fixed number of levels; a longer file is refused
// as soon as it runs past them, not read whole first.
TEST(LevelCatalogue, RefusesMoreLevelsThanTheGameHas) {
    const std::string level = R"({"types": 1, "cells": [[0,1,1],[0,1,2],[0,1,3]]})";
    // Builds a file of equal levels, with a comma before each one but the first. Levels need not
    // differ from each other.
    auto file = [&](int count) {
        std::string text = R"({"levels": [)";
        for (int i = 0; i < count; ++i) text += (i ? "," : "") + level;
        return text + "]}";
    };
    // The default rules carry the game's own limit. Exactly 2120 levels pass and 2121 are refused,
    // with none kept.
    LevelCatalogue::Rules rules;
    EXPECT_EQ(rules.MaxLevels, 2120);
    EXPECT_TRUE(LevelCatalogue::Parse(file(2120), rules).ok());
    auto over = LevelCatalogue::Parse(file(2121), rules);
    EXPECT_TRUE(over.levels.empty());
    EXPECT_NE(over.error.find("lists more than 2120 levels, the most the game has"), std::string::npos) << over.error;
    // Stops at the limit: what follows it is not even read.
    rules.MaxLevels = 2;
    // Cuts the closing "]}" and adds text that is not JSON. A reader that went through the whole
    // file first would answer "not valid JSON", so the limit message proves that it stopped at the
    // third level.
    auto early = LevelCatalogue::Parse(file(3).substr(0, file(3).size() - 2) + ", garbage", rules);
    EXPECT_NE(early.error.find("lists more than 2 levels"), std::string::npos) << early.error;
}

TEST(LevelCatalogue, TheShippedLevelsAreAccepted) {
    // Uses the game's real face count instead of the 16 in Rules, so the file is judged by the
    // limits the game plays with.
    auto result = LevelCatalogue::LoadFile(GameRoot::DefaultContentDirectory() / "levels" / "main.json",
                                           {GameRules::kColoumNumber, GameRules::kTileFacesPerSet});
    ASSERT_TRUE(result.ok()) << result.error;
    // A lower bound, so levels can be added without changing this test.
    EXPECT_GE(result.levels.size(), 10u);
    // Asks each level for its own verdict as well, apart from the catalogue's checks.
    for (auto& level : result.levels) EXPECT_TRUE(level->IsCorrect()) << level->LevelNumber;
}

// Start-up stops with the refusal instead of dealing a broken level.
TEST(LevelCatalogue, TheGameRefusesToStartOnABrokenLayout) {
    // The process id keeps test runs at the same time out of each other's directory.
    auto dir = std::filesystem::temp_directory_path() / ("doranik-content-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "levels");
    // The unnamed stream is closed at the end of this statement, so the text is on disk before the
    // game starts.
    std::ofstream(dir / "levels" / "main.json")
        << R"({"levels": [{"types": 1, "cells": [[0,1,1],[0,1,2],[0,1,3]]}, {"types": 1, "cells": [[0,1,1]]}]})";
    // The data directory lies inside the temporary one, so whatever the run saves is removed with
    // it and stays apart from real saved data.
    const auto run = testsupport::RunGame("", "--frames 1 --data-dir " + (dir / "data").string() + " --content-dir " +
                                                  dir.string());
    // The output is already held in the result, so the files can go before the checks.
    std::filesystem::remove_all(dir);
    const std::string& text = run.output;
    EXPECT_EQ(run.exitCode, 1) << text;
    EXPECT_NE(text.find("level 2 is refused: its 1 cells are not a multiple of 3"), std::string::npos) << text;
    // The closing frame count must be absent: the refusal has to end the run before the one
    // requested frame is reported.
    EXPECT_EQ(text.find("ran 1 frames"), std::string::npos) << text;
}

}  // namespace
