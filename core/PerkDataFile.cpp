#include "core/PerkDataFile.hpp"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "core/GameRules.hpp"
#include "engine/Log.hpp"

namespace {

// A strict reader for the one small shape this file has.
class Reader {
public:
    explicit Reader(std::string_view text) : mText(text) {}
    std::string error;

    bool Fail(const std::string& message) {
        if (error.empty()) error = message;
        return false;
    }
    bool Syntax() { return Fail("not valid JSON at byte " + std::to_string(mPos)); }
    char Peek() {
        while (mPos < mText.size() && std::isspace(static_cast<unsigned char>(mText[mPos]))) ++mPos;
        return mPos < mText.size() ? mText[mPos] : '\0';
    }
    bool Eat(char c) {
        if (Peek() != c) return false;
        ++mPos;
        return true;
    }
    bool AtEnd() { return Peek() == '\0' && mPos == mText.size(); }
    bool String(std::string& out) {
        if (!Eat('"')) return Syntax();
        out.clear();
        while (mPos < mText.size()) {
            char c = mText[mPos++];
            if (c == '"') return true;
            // Names and picture paths are plain; escapes have no use here.
            if (c == '\\' || static_cast<unsigned char>(c) < 0x20) return Syntax();
            out.push_back(c);
        }
        return Syntax();
    }
    bool Number(double& out) {
        Peek();
        const std::size_t start = mPos;
        if (mPos < mText.size() && mText[mPos] == '-') ++mPos;
        while (mPos < mText.size() && (std::isdigit(static_cast<unsigned char>(mText[mPos])) || mText[mPos] == '.' ||
                                       mText[mPos] == 'e' || mText[mPos] == 'E' || mText[mPos] == '+')) {
            ++mPos;
        }
        if (start == mPos) return Syntax();
        const std::string token(mText.substr(start, mPos - start));
        char* end = nullptr;
        out = std::strtod(token.c_str(), &end);
        if (!end || *end != '\0' || !std::isfinite(out)) return Syntax();
        return true;
    }

private:
    std::string_view mText;
    std::size_t mPos = 0;
};

bool TypeFromName(const std::string& name, PerksType& type) {
    for (PerksType t : {PerksType::Hint, PerksType::Shuffle, PerksType::Undo}) {
        if (name == PerksTypeName(t)) {
            type = t;
            return true;
        }
    }
    return false;
}

bool WholeNumber(double v) { return std::floor(v) == v && std::fabs(v) < 1e9; }

bool ReadEntry(Reader& r, int index, int maxLevel, PerkData& data) {
    const std::string where = "perk entry " + std::to_string(index + 1);
    if (!r.Eat('{')) return r.Syntax();
    std::map<std::string, bool> seen;
    if (!r.Eat('}')) {
        do {
            std::string key;
            if (!r.String(key)) return false;
            if (!r.Eat(':')) return r.Syntax();
            if (seen[key]) return r.Fail(where + " gives \"" + key + "\" twice");
            seen[key] = true;
            if (key == "type" || key == "image") {
                std::string value;
                if (!r.String(value)) return false;
                if (key == "type" && !TypeFromName(value, data.Type)) {
                    return r.Fail(where + " has the unknown type \"" + value + "\"");
                }
                if (key == "image") {
                    if (value.empty()) return r.Fail(where + " has an empty image name");
                    data.Image = value;
                }
            } else if (key == "cost" || key == "duration" || key == "unlockLevel") {
                double v = 0;
                if (!r.Number(v)) return false;
                if (key == "cost") {
                    if (!WholeNumber(v) || v < 0 || v > PerkDataFile::kMaxCost) {
                        return r.Fail(where + " has cost " + std::to_string(v) + "; a whole number 0.." +
                                      std::to_string(PerkDataFile::kMaxCost) + " is needed (0 is free)");
                    }
                    data.Cost = static_cast<int>(v);
                } else if (key == "duration") {
                    if (v < 0 || v > PerkDataFile::kMaxDuration) {
                        return r.Fail(where + " has duration " + std::to_string(v) + "; 0.." +
                                      std::to_string(PerkDataFile::kMaxDuration) + " seconds are allowed");
                    }
                    data.Duration = static_cast<float>(v);
                } else {
                    if (!WholeNumber(v) || v < 1 || v > maxLevel) {
                        return r.Fail(where + " has unlock level " + std::to_string(v) + "; 1.." +
                                      std::to_string(maxLevel) + " is needed");
                    }
                    data.UnlockLevel = static_cast<int>(v);
                }
            } else {
                return r.Fail(where + " has the unknown field \"" + key + "\"");
            }
        } while (r.Eat(','));
        if (!r.Eat('}')) return r.Syntax();
    }
    for (const char* key : {"type", "image", "cost", "duration", "unlockLevel"}) {
        if (!seen[key]) return r.Fail(where + " lacks \"" + key + "\"");
    }
    return true;
}

}  // namespace

std::vector<PerkData> PerkDataFile::Defaults() {
    // Hint first (its tutorial gives a charge), then Shuffle and Undo. A level
    // pays 5 coins per new star, up to 15: a Hint costs about four good levels.
    auto perk = [](PerksType type, const char* image, const GameRules::PerkRule& rule) {
        return PerkData{type, image, rule.Cost, rule.Duration, rule.UnlockLevel, SecureInt::Zero};
    };
    return {
        perk(PerksType::Hint, "ui/perk_hint", GameRules::kHint),
        perk(PerksType::Shuffle, "ui/perk_shuffle", GameRules::kShuffle),
        perk(PerksType::Undo, "ui/perk_undo", GameRules::kUndo),
    };
}

std::string PerkDataFile::Parse(std::string_view json, int maxLevel, std::vector<PerkData>& out) {
    Reader r(json);
    std::vector<PerkData> perks;
    bool ok = r.Eat('{');
    if (!ok) r.Syntax();
    std::string key;
    if (ok) ok = r.String(key) && r.Eat(':');
    if (ok && key != "perks") ok = r.Fail("the file must hold one field \"perks\", not \"" + key + "\"");
    if (ok && !r.Eat('[')) ok = r.Syntax();
    if (ok && !r.Eat(']')) {
        do {
            PerkData data;
            if (!ReadEntry(r, static_cast<int>(perks.size()), maxLevel, data)) {
                ok = false;
                break;
            }
            perks.push_back(data);
        } while (r.Eat(','));
        if (ok && !r.Eat(']')) ok = r.Syntax();
    }
    if (ok && !r.Eat('}')) ok = r.Syntax();
    if (ok && !r.AtEnd()) ok = r.Fail("text after the end of the settings");
    if (!ok) return r.error.empty() ? "not valid JSON" : r.error;

    std::vector<PerkData> ordered;
    for (PerksType t : {PerksType::Hint, PerksType::Shuffle, PerksType::Undo}) {
        int count = 0;
        for (const auto& p : perks) {
            if (p.Type != t) continue;
            if (count++ == 0) ordered.push_back(p);
        }
        if (count != 1) {
            return std::string("the perk ") + PerksTypeName(t) + " is listed " + std::to_string(count) +
                   " times; each perk must be listed once";
        }
    }
    out = std::move(ordered);
    return {};
}

std::vector<PerkData> PerkDataFile::Load(const std::filesystem::path& path, int maxLevel) {
    std::ifstream in(path, std::ios::binary);
    std::string error;
    std::vector<PerkData> perks;
    if (!in) {
        error = "it cannot be read";
    } else {
        std::ostringstream text;
        text << in.rdbuf();
        error = Parse(text.str(), maxLevel, perks);
    }
    if (error.empty()) return perks;
    engine::Log::Error("perk settings " + path.string() + " refused (" + error + "); using the built-in settings");
    return Defaults();
}
