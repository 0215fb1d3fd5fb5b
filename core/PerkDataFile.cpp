/*
 * Reads the perk settings from a JSON file, all or nothing. Load fetches the text, Parse checks
 * the outer shape and ReadEntry checks each perk; the first broken rule travels back as a message,
 * and an empty message means success. On a refusal Load logs the message and returns the built-in
 * settings instead. Both sources give one entry per perk in the order Hint, Shuffle, Undo. Charge
 * counts are not part of the file and keep their initial value.
 */
#include "core/PerkDataFile.hpp"

#include <cstdint>

#include "core/GameRules.hpp"
#include "core/StrictJson.hpp"
#include "engine/ContentFile.hpp"
#include "engine/Log.hpp"

namespace {

using nlohmann::json;

// The match is exact, and type is left alone when nothing fits. A new perk must be added to this
// list and to the one in Parse, or the file cannot name it.
bool TypeFromName(const std::string& name, PerksType& type) {
    for (PerksType t : {PerksType::Hint, PerksType::Shuffle, PerksType::Undo}) {
        if (name == PerksTypeName(t)) {
            type = t;
            return true;
        }
    }
    return false;
}

// The number as written, for messages ("1.5", "-5").
std::string Shown(const json& value) { return value.dump(); }

// Whole numbers only: 60 is a cost, 60.0 and 6e1 are not.
bool WholeIn(const json& value, std::int64_t least, std::int64_t most, std::int64_t& out) {
    // The JSON library types non-negative whole numbers it parses as unsigned, so 60 comes this
    // way and -5 takes the signed branch. The comparison comes before the cast because a value
    // past the signed range would turn negative. The upper limit itself must not be negative,
    // since it is cast too.
    if (value.is_number_unsigned()) {
        const auto v = value.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(most)) return false;
        out = static_cast<std::int64_t>(v);
    } else if (value.is_number_integer()) {
        out = value.get<std::int64_t>();
    } else {
        return false;
    }
    // The output may already be written when the answer is false, so callers use it only after
    // true.
    return out >= least && out <= most;
}

// Empty when the entry is accepted into `data`, else the rule it breaks.
std::string ReadEntry(const json& entry, std::size_t index, int maxLevel, PerkData& data) {
    // Messages count entries from 1, so index 0 is reported as "perk entry 1".
    const std::string where = "perk entry " + std::to_string(index + 1);
    if (!entry.is_object()) return where + " is not an object";
    // The library keeps object keys sorted, so of several faults the alphabetically first field is
    // reported, cost before type, whatever the order in the file. Fields go into data as they
    // pass, so a refused entry leaves it half filled.
    for (const auto& [key, value] : entry.items()) {
        if (key == "type" || key == "image") {
            if (!value.is_string()) return where + " has a \"" + key + "\" that is not a text";
            const auto& text = value.get_ref<const std::string&>();
            if (key == "type" && !TypeFromName(text, data.Type)) return where + " has the unknown type \"" + text + "\"";
            if (key == "image") {
                if (text.empty()) return where + " has an empty image name";
                data.Image = text;
            }
        } else if (key == "cost") {
            std::int64_t cost = 0;
            if (!WholeIn(value, 0, PerkDataFile::kMaxCost, cost)) {
                return where + " has cost " + Shown(value) + "; a whole number 0.." +
                       std::to_string(PerkDataFile::kMaxCost) + " is needed (0 is free)";
            }
            data.Cost = static_cast<int>(cost);
        } else if (key == "duration") {
            // Fractions are allowed here, unlike for cost. The -1 stands in for a non-number
            // because get would throw on one.
            const double duration = value.is_number() ? value.get<double>() : -1.0;
            // The range test is negated as a whole so that a NaN, which fails every comparison, is
            // refused as well.
            if (!value.is_number() || !(duration >= 0 && duration <= PerkDataFile::kMaxDuration)) {
                return where + " has duration " + Shown(value) + "; 0.." +
                       std::to_string(static_cast<int>(PerkDataFile::kMaxDuration)) + " seconds are allowed";
            }
            data.Duration = static_cast<float>(duration);
        } else if (key == "unlockLevel") {
            std::int64_t level = 0;
            if (!WholeIn(value, 1, maxLevel, level)) {
                return where + " has unlock level " + Shown(value) + "; a whole number 1.." + std::to_string(maxLevel) +
                       " is needed";
            }
            // The cast loses nothing, since the value lies between 1 and an int.
            data.UnlockLevel = static_cast<int>(level);
        } else {
            return where + " has the unknown field \"" + key + "\"";
        }
    }
    // The loop above sees only fields that are present. Without this check an entry lacking "cost"
    // would keep the default of 0 and make the perk free.
    for (const char* key : {"type", "image", "cost", "duration", "unlockLevel"}) {
        if (!entry.contains(key)) return where + " lacks \"" + key + "\"";
    }
    return {};
}

}  // namespace

std::vector<PerkData> PerkDataFile::Defaults() {
    // Hint first (its tutorial gives a charge), then Shuffle and Undo. A level
    // pays 5 coins per new star, up to 15: a Hint costs about four good levels.
    auto perk = [](PerksType type, const char* image, const GameRules::PerkRule& rule) {
        // The values are matched to PerkData's fields by position, so a field inserted or moved
        // there must be followed here. The charge count is held masked, hence SecureInt::Zero and
        // not a plain 0.
        return PerkData{type, image, rule.Cost, rule.Duration, rule.UnlockLevel, SecureInt::Zero};
    };
    return {
        perk(PerksType::Hint, "ui/perk_hint", GameRules::kHint),
        perk(PerksType::Shuffle, "ui/perk_shuffle", GameRules::kShuffle),
        perk(PerksType::Undo, "ui/perk_undo", GameRules::kUndo),
    };
}

// Replaces out only on success; after a refusal it keeps what it held. The order of perks in the
// file does not matter, but maxLevel bounds their unlock levels.
std::string PerkDataFile::Parse(std::string_view text, int maxLevel, std::vector<PerkData>& out) {
    std::string error;
    const auto root = ParseStrictJson(text, error);
    if (!root) return error;
    if (!root->is_object() || root->size() != 1 || !root->contains("perks")) {
        // Both tests are needed: only an object has keys, and an empty one has no first entry to
        // read.
        const std::string first = root->is_object() && !root->empty() ? root->begin().key() : "";
        return "the file must hold one field \"perks\"" + (first.empty() ? std::string() : ", not \"" + first + "\"");
    }
    const json& list = (*root)["perks"];
    if (!list.is_array()) return "\"perks\" is not a list";
    std::vector<PerkData> perks;
    for (const json& entry : list) {
        PerkData data;
        // Each earlier entry was accepted and added, so the size of perks is also the index of
        // this entry.
        if (auto problem = ReadEntry(entry, perks.size(), maxLevel, data); !problem.empty()) return problem;
        perks.push_back(data);
    }

    std::vector<PerkData> ordered;
    // Sorts into the fixed order and checks for exactly one of each in the same pass. A file with
    // Undo, Hint, Hint stops at Hint with a count of 2; one without Hint stops there with 0.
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
    const engine::ContentFile file = engine::ReadContentFile(path);
    std::vector<PerkData> perks;
    // An unreadable file and a broken rule both end as text in error, so they share the fallback
    // below.
    const std::string error = file.ok() ? Parse(file.text, maxLevel, perks) : file.error;
    if (error.empty()) return perks;
    engine::Log::Error("perk settings " + path.string() + " refused (" + error + "); using the built-in settings");
    // The built-in settings are not checked against maxLevel.
    return Defaults();
}
