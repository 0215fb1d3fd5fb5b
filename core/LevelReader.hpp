#pragma once
#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Level.hpp"

// A strict JSON reader over a level file's text that fills the levels as it
// goes: the catalogue is a few megabytes of small arrays, and building a
// document tree of it first costs ten times the time of reading it. The main
// catalogue and the daily challenge's months read their layouts through it.
class LevelReader {
public:
    explicit LevelReader(std::string_view text) : mText(text) {}

    // Rows and columns up to this size are exact as floats; far beyond any grid.
    static constexpr int kLargestCoordinate = 1 << 20;

    // Reads the value of a key a level entry has besides "types" and "cells";
    // false on a syntax error. It must read or Skip the value.
    using ExtraKey = std::function<bool(const std::string& key)>;
    // One level entry {"types": T, "cells": [[sheet, row, col], ...]}. False on
    // a syntax error (error set); `problem` receives a schema problem of the entry.
    bool ReadLevel(Level& level, std::string& problem, const ExtraKey& extra = {});
    // Any value, its text kept in *out (for parts read by another reader).
    bool Raw(std::string_view* out) {
        Space();
        const std::size_t from = mPos;
        if (!Skip()) return false;
        *out = mText.substr(from, mPos - from);
        return true;
    }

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
