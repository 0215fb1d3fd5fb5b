/*
 * Reads one level entry straight from the text into a Level, key by key. Two kinds of trouble are
 * kept apart: broken JSON returns false at once, while well-formed text that breaks the schema
 * fills problem, is read to its end and returns true, so the reader stands ready for whatever
 * follows. Cells try a quick path first and fall back to a general one that allows spaces and
 * describes bad shapes.
 */
#include "core/LevelReader.hpp"

// True means only that the text was read past the entry. The caller must test problem before using
// level, which may be partly filled.
bool LevelReader::ReadLevel(Level& level, std::string& problem, const ExtraKey& extra) {
    if (Peek() != '{') {
        problem = "the entry is not an object";
        return Skip();
    }
    Eat('{');
    bool hasTypes = false, hasCells = false;
    // The duplicate field covers the whole text, so this entry is blamed only if the field was
    // empty before it and set while reading it.
    const bool duplicateBefore = !duplicate.empty();
    std::vector<std::string> seen;
    std::string key;
    if (!Eat('}')) {
        do {
            if (!Key(seen, key) || !Expect(':')) return false;
            if (key == "types") {
                bool ok = false;
                // A value such as 1.5 or a text is read past with ok left false, so it ends as a
                // schema problem, not a syntax error.
                if (!WholeNumber(level.TypeNumber, ok)) return false;
                hasTypes = ok;
            } else if (key == "cells") {
                if (Peek() != '[') {
                    if (!Skip()) return false;
                    // In a do-while, continue jumps to the comma test, so the remaining keys are
                    // still read; hasCells keeps its value.
                    continue;
                }
                Eat('[');
                hasCells = true;
                // A repeated "cells" key replaces the earlier list instead of adding to it.
                level.Cells.clear();
                std::string cellProblem;
                if (!Eat(']')) {
                    do {
                        int values[3] = {0, 0, 0};
                        // FastCell moves the position only on success, so the general path starts
                        // again at the same bracket. It takes [0,3,4] but not [0, 3, 4]. It
                        // accepts at most five digits, and 99999 is below kLargestCoordinate, so
                        // no range check is needed here.
                        if (FastCell(values)) {
                            level.Cells.push_back(CellData{
                                values[0], {static_cast<float>(values[1]), static_cast<float>(values[2])}, true});
                            continue;
                        }
                        int count = 0;
                        bool good = Peek() == '[';
                        if (!good) {
                            if (!Skip()) return false;
                        } else {
                            Eat('[');
                            if (!Eat(']')) {
                                do {
                                    int v = 0;
                                    bool ok = false;
                                    if (!WholeNumber(v, ok)) return false;
                                    // A fourth value or a non-integer spoils the cell, yet reading
                                    // goes on to the bracket so the position stays in step with
                                    // the text.
                                    if (!ok || count >= 3) good = false;
                                    if (count < 3) values[count] = v;
                                    ++count;
                                } while (Eat(','));
                                if (!Expect(']')) return false;
                            }
                            good = good && count == 3;
                        }
                        // Checked while they are still integers: a row of two billion
                        // made a float and back is undefined.
                        const bool beyond = good && (values[1] < -kLargestCoordinate || values[1] > kLargestCoordinate ||
                                                     values[2] < -kLargestCoordinate || values[2] > kLargestCoordinate);
                        if (beyond && cellProblem.empty()) {
                            cellProblem = "cell " + std::to_string(level.Cells.size() + 1) + " (sheet " +
                                          std::to_string(values[0]) + ", row " + std::to_string(values[1]) +
                                          ", column " + std::to_string(values[2]) + ") lies outside every grid";
                        }
                        if (!good && cellProblem.empty()) {
                            cellProblem = "cell " + std::to_string(level.Cells.size() + 1) +
                                          " is not three whole numbers [sheet, row, column]";
                        }
                        // The bad cell is still added, with row and column zeroed so that the
                        // float casts stay exact; cellProblem already marks the entry.
                        if (!good || beyond) values[1] = values[2] = 0;
                        level.Cells.push_back(
                            CellData{values[0], {static_cast<float>(values[1]), static_cast<float>(values[2])}, true});
                    } while (Eat(','));
                    if (!Expect(']')) return false;
                }
                if (!cellProblem.empty() && problem.empty()) problem = cellProblem;
            } else if (extra) {
                if (!extra(key)) return false;
            } else if (!Skip()) {
                return false;
            }
        } while (Eat(','));
        if (!Expect('}')) return false;
    }
    if (problem.empty() && !duplicateBefore && !duplicate.empty()) {
        problem = "it gives the key \"" + duplicate + "\" twice in one object";
    }
    // The missing-key tests come last so that a more exact message from above wins. An empty
    // object arrives here with both flags false and is reported for "types".
    if (problem.empty() && !hasTypes) problem = "\"types\" is missing or not a whole number";
    if (problem.empty() && !hasCells) problem = "\"cells\" is missing or not a list";
    return true;
}
