#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "app/Scenarios.hpp"
#include "core/LevelCatalogue.hpp"

namespace {

// --help and the README tell what the tall-layout start shows; the content
// decides how many sheets that is, and a regenerated catalogue must not leave
// the words behind.
TEST(ScenarioSummaryTest, TheTallLayoutIsDescribedWithTheSheetsItHas) {
    const auto catalogue = LevelCatalogue::LoadFile(std::filesystem::path(DORANIK_CONTENT_DIR) / "levels" / "main.json", {});
    ASSERT_TRUE(catalogue.ok()) << catalogue.error;
    ASSERT_GE(catalogue.levels.size(), 40u);
    std::set<int> sheets;
    for (const auto& cell : catalogue.levels[39]->Cells) sheets.insert(cell.SheetNumber);
    static const char* const kWords[] = {"no", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"};
    ASSERT_LT(sheets.size(), std::size(kWords));
    const std::string said = std::string(kWords[sheets.size()]) + " sheets";

    const Scenario* stack = FindScenario("level-stack");
    ASSERT_NE(stack, nullptr);
    EXPECT_NE(stack->summary.find("level 40, " + said), std::string::npos) << stack->summary;

    std::ifstream readme(std::filesystem::path(DORANIK_SOURCE_DIR) / "README.md");
    const std::string text((std::istreambuf_iterator<char>(readme)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("Level 40: " + said), std::string::npos);
}

}  // namespace
