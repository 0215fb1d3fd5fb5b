#include "core/LevelCatalogue.hpp"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdint>
#include <sstream>

#include "engine/ContentFile.hpp"

namespace {

// Rows and columns up to this size are exact as floats; far beyond any grid.
constexpr int kLargestCoordinate = 1 << 20;

// A level built in code may hold any float: its text is made without
// converting a float to an int it may not fit.
std::string Coordinate(float v) {
    if (v == std::trunc(v) && std::fabs(v) <= static_cast<float>(kLargestCoordinate)) {
        return std::to_string(static_cast<int>(v));
    }
    std::ostringstream text;
    text << v;
    return text.str();
}

std::string CellText(const CellData& cell) {
    return "(sheet " + std::to_string(cell.SheetNumber) + ", row " + Coordinate(cell.Pos.x) + ", column " +
           Coordinate(cell.Pos.y) + ")";
}

// A strict JSON reader over the file's text that fills the levels as it goes:
// the catalogue is a few megabytes of small arrays, and building a document
// tree of it first costs ten times the time of reading it.
class Reader {
public:
    explicit Reader(std::string_view text) : mText(text) {}

    // Set on the first error: syntax ("not valid JSON at byte n") or the schema's own messages.
    std::string error;
    // The first key given twice in one object, anywhere; a JSON library would
    // keep the last of the two without a word.
    std::string duplicate;

    // An object's key, noted among the keys the object gave before it.
    bool Key(std::vector<std::string>& seen, std::string& key) {
        key.clear();
        if (!String(&key)) return false;
        if (std::find(seen.begin(), seen.end(), key) != seen.end()) {
            if (duplicate.empty()) duplicate = key;
        } else {
            seen.push_back(key);
        }
        return true;
    }

    bool Fail(std::string message) {
        if (error.empty()) error = std::move(message);
        return false;
    }
    bool Syntax() { return Fail("the level file is not valid JSON (at byte " + std::to_string(mPos) + ")"); }

    void Space() {
        while (mPos < mText.size()) {
            char c = mText[mPos];
            if (c != ' ' && c != '\n' && c != '\r' && c != '\t') break;
            ++mPos;
        }
    }
    char Peek() {
        Space();
        return mPos < mText.size() ? mText[mPos] : '\0';
    }
    bool Eat(char c) {
        if (Peek() != c) return false;
        ++mPos;
        return true;
    }
    bool AtEnd() {
        Space();
        return mPos == mText.size();
    }

    bool String(std::string* out) {
        if (!Eat('"')) return Syntax();
        while (mPos < mText.size()) {
            char c = mText[mPos++];
            if (c == '"') return true;
            if (static_cast<unsigned char>(c) < 0x20) return Syntax();
            if (c != '\\') {
                if (out) out->push_back(c);
                continue;
            }
            if (mPos >= mText.size()) return Syntax();
            char e = mText[mPos++];
            if (e == 'u') {
                for (int i = 0; i < 4; ++i) {
                    if (mPos >= mText.size() || !std::isxdigit(static_cast<unsigned char>(mText[mPos++]))) return Syntax();
                }
                if (out) out->push_back('?');  // keys that matter are plain ASCII
            } else if (std::string_view("\"\\/bfnrt").find(e) == std::string_view::npos) {
                return Syntax();
            } else if (out) {
                out->push_back(e);
            }
        }
        return Syntax();
    }

    // A number; `whole` tells whether it is an integer that fits an int.
    bool Number(bool& whole, int& value) {
        Space();
        std::size_t start = mPos;
        bool negative = mPos < mText.size() && mText[mPos] == '-';
        if (negative) ++mPos;
        std::size_t digits = mPos;
        std::int64_t magnitude = 0;
        bool fits = true;
        while (mPos < mText.size() && mText[mPos] >= '0' && mText[mPos] <= '9') {
            magnitude = magnitude * 10 + (mText[mPos] - '0');
            if (magnitude > 2147483648LL) {
                fits = false;
                magnitude = 2147483648LL;
            }
            ++mPos;
        }
        if (mPos == digits || (mText[digits] == '0' && mPos - digits > 1)) {
            mPos = start;
            return Syntax();
        }
        whole = true;
        if (mPos < mText.size() && mText[mPos] == '.') {
            whole = false;
            if (!Digits()) return Syntax();
        }
        if (mPos < mText.size() && (mText[mPos] == 'e' || mText[mPos] == 'E')) {
            whole = false;
            ++mPos;
            if (mPos < mText.size() && (mText[mPos] == '+' || mText[mPos] == '-')) ++mPos;
            if (!Digits(false)) return Syntax();
        }
        std::int64_t v = negative ? -magnitude : magnitude;
        if (!fits || v < INT32_MIN || v > INT32_MAX) whole = false;
        value = whole ? static_cast<int>(v) : 0;
        return true;
    }

    bool Literal(std::string_view word) {
        if (mText.substr(mPos, word.size()) != word) return Syntax();
        mPos += word.size();
        return true;
    }

    // Any value, read and thrown away.
    bool Skip(int depth = 0) {
        if (depth > 256) return Fail("the level file nests too deeply");
        char c = Peek();
        if (c == '{') {
            ++mPos;
            if (Eat('}')) return true;
            std::vector<std::string> seen;
            std::string key;
            do {
                if (!Key(seen, key) || !Expect(':') || !Skip(depth + 1)) return false;
            } while (Eat(','));
            return Expect('}');
        }
        if (c == '[') {
            ++mPos;
            if (Eat(']')) return true;
            do {
                if (!Skip(depth + 1)) return false;
            } while (Eat(','));
            return Expect(']');
        }
        if (c == '"') return String(nullptr);
        if (c == 't') return Literal("true");
        if (c == 'f') return Literal("false");
        if (c == 'n') return Literal("null");
        bool whole = false;
        int value = 0;
        return Number(whole, value);
    }

    bool Expect(char c) { return Eat(c) || Syntax(); }

    // A whole number where one is wanted: false (and the value skipped) otherwise.
    bool WholeNumber(int& value, bool& ok) {
        char c = Peek();
        if (c != '-' && (c < '0' || c > '9')) {
            ok = false;
            return Skip();
        }
        bool whole = false;
        if (!Number(whole, value)) return false;
        ok = whole;
        return true;
    }

    // The common shape of a cell, "[s,r,c]" with plain small integers and no
    // spaces, read in one go; anything else is left to the general path.
    bool FastCell(int (&values)[3]) {
        Space();
        std::size_t p = mPos;
        const std::size_t n = mText.size();
        if (p >= n || mText[p] != '[') return false;
        ++p;
        for (int i = 0; i < 3; ++i) {
            bool negative = p < n && mText[p] == '-';
            if (negative) ++p;
            std::size_t from = p;
            int v = 0;
            while (p < n && p - from < 6 && mText[p] >= '0' && mText[p] <= '9') v = v * 10 + (mText[p++] - '0');
            if (p == from || p - from >= 6 || (mText[from] == '0' && p - from > 1)) return false;
            if (p >= n || mText[p] != (i < 2 ? ',' : ']')) return false;
            ++p;
            values[i] = negative ? -v : v;
        }
        mPos = p;
        return true;
    }

private:
    bool Digits(bool skipFirst = true) {
        if (skipFirst) ++mPos;
        std::size_t from = mPos;
        while (mPos < mText.size() && mText[mPos] >= '0' && mText[mPos] <= '9') ++mPos;
        return mPos > from;
    }

    std::string_view mText;
    std::size_t mPos = 0;
};

// One entry of "levels". Returns false on a syntax error (r.error set);
// `problem` receives a schema problem of this entry.
bool ReadLevel(Reader& r, NormalLevel& level, std::string& problem) {
    if (r.Peek() != '{') {
        problem = "the entry is not an object";
        return r.Skip();
    }
    r.Eat('{');
    bool hasTypes = false, hasCells = false;
    const bool duplicateBefore = !r.duplicate.empty();
    std::vector<std::string> seen;
    std::string key;
    if (!r.Eat('}')) {
        do {
            if (!r.Key(seen, key) || !r.Expect(':')) return false;
            if (key == "types") {
                bool ok = false;
                if (!r.WholeNumber(level.TypeNumber, ok)) return false;
                hasTypes = ok;
            } else if (key == "cells") {
                if (r.Peek() != '[') {
                    if (!r.Skip()) return false;
                    continue;
                }
                r.Eat('[');
                hasCells = true;
                level.Cells.clear();
                std::string cellProblem;
                if (!r.Eat(']')) {
                    do {
                        int values[3] = {0, 0, 0};
                        if (r.FastCell(values)) {
                            level.Cells.push_back(CellData{
                                values[0], {static_cast<float>(values[1]), static_cast<float>(values[2])}, true});
                            continue;
                        }
                        int count = 0;
                        bool good = r.Peek() == '[';
                        if (!good) {
                            if (!r.Skip()) return false;
                        } else {
                            r.Eat('[');
                            if (!r.Eat(']')) {
                                do {
                                    int v = 0;
                                    bool ok = false;
                                    if (!r.WholeNumber(v, ok)) return false;
                                    if (!ok || count >= 3) good = false;
                                    if (count < 3) values[count] = v;
                                    ++count;
                                } while (r.Eat(','));
                                if (!r.Expect(']')) return false;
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
                        if (!good || beyond) values[1] = values[2] = 0;
                        level.Cells.push_back(
                            CellData{values[0], {static_cast<float>(values[1]), static_cast<float>(values[2])}, true});
                    } while (r.Eat(','));
                    if (!r.Expect(']')) return false;
                }
                if (!cellProblem.empty() && problem.empty()) problem = cellProblem;
            } else if (!r.Skip()) {
                return false;
            }
        } while (r.Eat(','));
        if (!r.Expect('}')) return false;
    }
    if (problem.empty() && !duplicateBefore && !r.duplicate.empty()) {
        problem = "it gives the key \"" + r.duplicate + "\" twice in one object";
    }
    if (problem.empty() && !hasTypes) problem = "\"types\" is missing or not a whole number";
    if (problem.empty() && !hasCells) problem = "\"cells\" is missing or not a list";
    return true;
}

}  // namespace

std::string LevelCatalogue::Validate(const Level& level, const Rules& rules) {
    if (!level.HasCells()) return "it has no cells";
    if (level.Cells.size() % 3 != 0) {
        return "its " + std::to_string(level.Cells.size()) + " cells are not a multiple of 3";
    }
    if (level.TypeNumber <= 0) return "its tile type count " + std::to_string(level.TypeNumber) + " is not above 0";
    for (const CellData& cell : level.Cells) {
        // A negative sheet belongs to no sheet of the board and would pass the other rules unseen.
        if (cell.SheetNumber < 0) return "cell " + CellText(cell) + " lies on a negative sheet";
    }
    // The grouping of Level::ArrngedCells, counted instead of copied.
    int top = 0;
    for (const CellData& cell : level.Cells) top = std::max(top, cell.SheetNumber);
    // More sheets than cells leaves one empty; the count also keeps a sheet
    // number of two billion from asking for two billion groups.
    if (static_cast<std::size_t>(top) >= level.Cells.size()) {
        return "sheet " + std::to_string(top) + " lies above sheets that have no cells";
    }
    std::vector<int> perSheet(static_cast<std::size_t>(top) + 1, 0);
    for (const CellData& cell : level.Cells) ++perSheet[static_cast<std::size_t>(cell.SheetNumber)];
    for (std::size_t s = 0; s < perSheet.size(); ++s) {
        if (perSheet[s] == 0) {
            return "sheet " + std::to_string(s) + " has no cells although sheet " + std::to_string(top) +
                   " lies above it";
        }
    }
    const int even = rules.ColoumNumber, odd = rules.ColoumNumber - 1;
    for (const CellData& cell : level.Cells) {
        int size = cell.SheetNumber % 2 == 0 ? even : odd;
        float r = cell.Pos.x, c = cell.Pos.y;
        // The range first (written so that NaN fails it): only a float inside
        // the grid may be converted to an int.
        if (!(r >= 1 && r <= static_cast<float>(size) && c >= 1 && c <= static_cast<float>(size))) {
            return "cell " + CellText(cell) + " lies outside the " + std::to_string(size) + " x " +
                   std::to_string(size) + " grid of " + (cell.SheetNumber % 2 == 0 ? "an even" : "an odd") + " sheet";
        }
        if (r != std::trunc(r) || c != std::trunc(c)) {
            return "cell " + CellText(cell) + " is not on a whole row and column";
        }
    }
    const std::size_t stride = static_cast<std::size_t>(even + 1) * static_cast<std::size_t>(even + 1);
    std::vector<bool> taken(perSheet.size() * stride, false);
    for (const CellData& cell : level.Cells) {
        std::size_t key = static_cast<std::size_t>(cell.SheetNumber) * stride +
                          static_cast<std::size_t>(cell.Pos.x) * static_cast<std::size_t>(even + 1) +
                          static_cast<std::size_t>(cell.Pos.y);
        if (taken[key]) return "two cells share the position " + CellText(cell);
        taken[key] = true;
    }
    if (level.TypeNumber > rules.FaceCount) {
        return "its " + std::to_string(level.TypeNumber) + " tile types exceed the " + std::to_string(rules.FaceCount) +
               " faces of the smallest tile-face set";
    }
    return {};
}

LevelCatalogue::Result LevelCatalogue::Parse(std::string_view text, const Rules& rules) {
    Result result;
    Reader r(text);
    auto refuse = [&](std::string message) {
        result.levels.clear();
        result.error = std::move(message);
        return result;
    };
    // An editor's mark would otherwise read as "not valid JSON at byte 0".
    if (text.starts_with("\xEF\xBB\xBF")) {
        return refuse("the level file starts with a byte-order mark; save it as UTF-8 without one");
    }
    if (r.Peek() != '{') return refuse(r.AtEnd() ? "the level file is not valid JSON (it is empty)"
                                                  : "the level file has no \"levels\" list");
    r.Eat('{');
    bool sawLevels = false;
    std::vector<std::string> seen;
    std::string key;
    if (!r.Eat('}')) {
        do {
            if (!r.Key(seen, key) || !r.Expect(':')) return refuse(r.error);
            if (!r.duplicate.empty()) {
                return refuse("the level file gives the key \"" + r.duplicate + "\" twice in one object");
            }
            if (key != "levels" || r.Peek() != '[') {
                if (!r.Skip()) return refuse(r.error);
                if (!r.duplicate.empty()) {
                    return refuse("the level file gives the key \"" + r.duplicate + "\" twice in one object (in \"" +
                                  key + "\")");
                }
                continue;
            }
            r.Eat('[');
            sawLevels = true;
            result.levels.clear();
            if (r.Eat(']')) continue;
            do {
                // Refused before the entry is read: a file of a million levels
                // would otherwise be read whole first.
                if (result.levels.size() >= static_cast<std::size_t>(std::max(rules.MaxLevels, 0))) {
                    return refuse("the level file lists more than " + std::to_string(rules.MaxLevels) +
                                  " levels, the most the game has");
                }
                auto level = std::make_shared<NormalLevel>();
                level->SetLevelNumber(static_cast<int>(result.levels.size()) + 1);
                std::string problem;
                if (!ReadLevel(r, *level, problem)) return refuse(r.error);
                if (problem.empty()) problem = Validate(*level, rules);
                if (!problem.empty()) {
                    return refuse("level " + std::to_string(level->LevelNumber) + " is refused: " + problem);
                }
                result.levels.push_back(std::move(level));
            } while (r.Eat(','));
            if (!r.Expect(']')) return refuse(r.error);
        } while (r.Eat(','));
        if (!r.Expect('}')) return refuse(r.error);
    }
    if (!r.AtEnd()) {
        r.Syntax();
        return refuse(r.error);
    }
    if (!sawLevels) return refuse("the level file has no \"levels\" list");
    if (result.levels.empty()) return refuse("the level file lists no levels");
    return result;
}

LevelCatalogue::Result LevelCatalogue::LoadFile(const std::filesystem::path& path, const Rules& rules) {
    const engine::ContentFile file = engine::ReadContentFile(path);
    if (!file.ok()) {
        Result result;
        result.error = "the level file " + file.error;
        return result;
    }
    Result result = Parse(file.text, rules);
    if (!result.ok()) result.error = path.string() + ": " + result.error;
    return result;
}
