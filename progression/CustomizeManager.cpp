/*
 * Turns the authored list of looks into live items, restores what the player owns and wears, and
 * writes changes back. Content goes from LoadFile through Parse to SetItems, which builds fresh
 * items; Load must follow, since new items know nothing of stored ownership and none is equipped.
 * From then on equipping goes through EquipeAcustome, which updates the flags, tells listeners and
 * saves. The stored values are list positions, so the order of the content is part of the save
 * format.
 */
#include "progression/CustomizeManager.hpp"

#include <algorithm>
#include <cstdint>

#include "core/StrictJson.hpp"
#include "engine/ContentFile.hpp"
#include "engine/Log.hpp"
#include "persistence/DataStore.hpp"

using engine::Log;
using nlohmann::json;

namespace {

// Far above any price the shop's packs make sense with; keeps sums in range.
constexpr std::int64_t kLargestCost = 1000000;

// Accepts JSON integers only, so 2.0 is refused. An unsigned number is compared before the cast,
// because one above the signed range would turn negative and report the wrong value. The limits
// must fit an int; out is written only on success.
bool WholeIn(const json& value, std::int64_t least, std::int64_t most, int& out) {
    if (!value.is_number_integer()) return false;
    std::int64_t v = 0;
    if (value.is_number_unsigned()) {
        const auto u = value.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(most)) return false;
        v = static_cast<std::int64_t>(u);
    } else {
        v = value.get<std::int64_t>();
    }
    if (v < least || v > most) return false;
    out = static_cast<int>(v);
    return true;
}

// Empty when the entry is accepted into item, else the rule it breaks.
std::string ReadItem(const json& entry, const std::string& where, bool face, std::span<const char* const> faceSets,
                     int maxLevel, CustomizeManager::Item& item) {
    if (!entry.is_object()) return where + " is not an object";
    // Presence is checked before the values are read, so a missing key is reported ahead of a bad
    // one. "readableWithoutColour" is not required and stays false when absent.
    const char* const required[] = {face ? "set" : "picture", "cost", "unlockLevel"};
    for (const char* key : required) {
        if (!entry.contains(key)) return where + " lacks \"" + key + "\"";
    }
    for (const auto& [key, value] : entry.items()) {
        if (key == "cost") {
            if (!WholeIn(value, 0, kLargestCost, item.cost)) {
                return where + " has cost " + value.dump() + "; a whole number 0.." + std::to_string(kLargestCost) +
                       " is needed (0 is free)";
            }
        } else if (key == "unlockLevel") {
            if (!WholeIn(value, 1, maxLevel, item.unlockLevel)) {
                return where + " has unlock level " + value.dump() + "; a whole number 1.." +
                       std::to_string(maxLevel) + " is needed";
            }
        } else if (!face && key == "picture") {
            if (!value.is_string() || value.get_ref<const std::string&>().empty()) {
                return where + " has a \"picture\" that is not a picture name";
            }
            item.picture = value.get<std::string>();
        } else if (face && key == "set") {
            // For a value that is not a string the dumped text only serves the message; the search
            // below can't match it.
            const std::string name = value.is_string() ? value.get<std::string>() : value.dump();
            const auto found = std::find_if(faceSets.begin(), faceSets.end(),
                                            [&](const char* set) { return value.is_string() && name == set; });
            if (found == faceSets.end()) return where + " names the unknown face set " + name;
            // The position in faceSets becomes the pack index: a set "shapes" at position 1 gives
            // index 1 and the picture "faces/shapes/00".
            item.signPackIndex = static_cast<int>(found - faceSets.begin());
            item.picture = "faces/" + name + "/00";
        } else if (face && key == "readableWithoutColour") {
            if (!value.is_boolean()) return where + " has a \"readableWithoutColour\" that is not true or false";
            item.readableWithoutColour = value.get<bool>();
        } else {
            return where + " has the unknown field \"" + key + "\"";
        }
    }
    return {};
}

std::string ReadList(const json& root, const char* name, bool face, std::span<const char* const> faceSets,
                     int maxLevel, std::vector<CustomizeManager::Item>& out) {
    // Indexing a const object needs the key to exist, which Parse has checked before it calls
    // here.
    const json& list = root[name];
    if (!list.is_array()) return std::string("\"") + name + "\" is not a list";
    if (list.empty()) return std::string("\"") + name + "\" lists no item";
    for (const json& entry : list) {
        CustomizeManager::Item item;
        // Accepted entries are appended one by one, so the size of out is the zero-based position
        // of this entry, the same numbering the storage keys use.
        const std::string where = std::string(name) + " item " + std::to_string(out.size());
        if (auto problem = ReadItem(entry, where, face, faceSets, maxLevel, item); !problem.empty()) return problem;
        // A face's picture is built from its set name, so this comparison also catches the same
        // set listed twice.
        for (const auto& other : out) {
            if (other.picture == item.picture) return where + " repeats " + item.picture;
        }
        out.push_back(std::move(item));
    }
    // Item 0 is what a player with nothing stored wears, and the fallback.
    if (out.front().cost != 0) return std::string(name) + " item 0 must be free: it is equipped when nothing is stored";
    return {};
}

}  // namespace

// The combined list is built on first use and kept until SetItems clears it. It holds plain
// pointers to items that Boards and Blocks own.
std::vector<Custom*> CustomizeManager::GetCustomesWithType(Custom::CustomeType type) {
    if (mCustoms.empty()) {
        for (auto& face : Blocks) mCustoms.push_back(face.get());
        for (auto& board : Boards) mCustoms.push_back(board.get());
    }
    std::vector<Custom*> ofType;
    for (Custom* custom : mCustoms) {
        if (custom->TypeOfCustome() == type) ofType.push_back(custom);
    }
    return ofType;
}

// Clears every board before marking the new one, so one board at most is equipped. Each SetEquipe
// raises that item's event, so the board already worn reports false and then true. Nothing is
// saved here, and the board must belong to Boards, because Save finds its index by address.
void CustomizeManager::SetCurrentBoard(BoardBackground& board) {
    for (auto& b : Boards) b->SetEquipe(false);
    mCurrendBoardBackground = &board;
    board.SetEquipe(true);
}

void CustomizeManager::SetCurrentBlocks(BlockFace& face) {
    for (auto& f : Blocks) f->SetEquipe(false);
    mCurrentBlockFace = &face;
    face.SetEquipe(true);
}

void CustomizeManager::EquipeAcustome(Custom& custom, bool isBought) {
    if (!custom.IsUnlock()) {
        // Wearing a look not paid for would give it away until the next start.
        Log::Warning(std::string(CustomeTypeName(custom.TypeOfCustome())) + " not owned; not equipped");
        return;
    }
    // The type tag is set by the constructors of the two derived classes, which is what makes
    // these downcasts valid.
    if (custom.TypeOfCustome() == Custom::CustomeType::BLocks) {
        SetCurrentBlocks(static_cast<BlockFace&>(custom));
    } else {
        SetCurrentBoard(static_cast<BoardBackground&>(custom));
    }
    // Listeners run after the flags and the current pointer have changed, but before the store is
    // written.
    OnCustomeEquiped.Invoke(custom, isBought);
    Save();
}

// Needs a list that is not empty and ownership already restored; Load sees to both. With five
// items, a stored 7 is out of range and a stored 3 counts only if item 3 is owned; otherwise the
// first item costing 0 is worn.
template <typename T>
T& CustomizeManager::StoredOrFirstFree(std::vector<std::unique_ptr<T>>& items, const char* key) {
    const int stored = DataStore::Load(key, 0);
    const bool inList = stored >= 0 && stored < static_cast<int>(items.size());
    if (inList && items[static_cast<std::size_t>(stored)]->IsUnlock()) return *items[static_cast<std::size_t>(stored)];
    // An item taken out of the content, or a damaged value: the first free one.
    auto free = std::find_if(items.begin(), items.end(), [](const auto& item) { return item->CoinCost == 0; });
    // Without any free item the first one is taken, so the caller gets a valid reference in every
    // case.
    T& fallback = free != items.end() ? **free : *items.front();
    Log::Warning(std::string("stored \"") + key + "\" " + std::to_string(stored) +
                 (inList ? " is an item not owned" : " is not an item of the " + std::to_string(items.size())) +
                 "; wearing item " + std::to_string(free != items.end() ? free - items.begin() : 0));
    return fallback;
}

// Ownership is restored for the whole list before the worn item is chosen, because that choice
// asks IsUnlock. Free items come out owned even when their key is absent. An empty list is
// skipped, leaving its current pointer as it was.
bool CustomizeManager::Load() {
    for (std::size_t i = 0; i < Boards.size(); ++i) Boards[i]->SetUnlock(DataStore::Load(kBoardKey + std::to_string(i), false));
    for (std::size_t i = 0; i < Blocks.size(); ++i) Blocks[i]->SetUnlock(DataStore::Load(kBlockKey + std::to_string(i), false));
    if (!Boards.empty()) SetCurrentBoard(StoredOrFirstFree(Boards, kCurrentBoardKey));
    if (!Blocks.empty()) SetCurrentBlocks(StoredOrFirstFree(Blocks, kCurrentBlockKey));
    return true;
}

// Writes ownership for every item and the index of the worn one, found by comparing addresses.
// While no item of a kind is current, the stored index stays untouched. Inserting content ahead of
// existing items would shift what these keys refer to.
void CustomizeManager::Save() {
    for (std::size_t i = 0; i < Boards.size(); ++i) {
        DataStore::Save(kBoardKey + std::to_string(i), Boards[i]->IsUnlock());
        if (Boards[i].get() == mCurrendBoardBackground) DataStore::Save(kCurrentBoardKey, static_cast<int>(i));
    }
    for (std::size_t i = 0; i < Blocks.size(); ++i) {
        DataStore::Save(kBlockKey + std::to_string(i), Blocks[i]->IsUnlock());
        if (Blocks[i].get() == mCurrentBlockFace) DataStore::Save(kCurrentBlockKey, static_cast<int>(i));
    }
}

CustomizeManager::Parsed CustomizeManager::Parse(std::string_view text, std::span<const char* const> faceSets,
                                                 int maxLevel) {
    Parsed result;
    // Starts again from an empty result, so boards read before a fault in the faces never reach
    // the caller beside an error.
    auto fail = [&](std::string message) {
        result = Parsed{};
        result.error = std::move(message);
        return result;
    };
    std::string error;
    const auto root = ParseStrictJson(text, error);
    if (!root) return fail(error);
    if (!root->is_object()) return fail("the file must be an object with \"boards\" and \"faces\"");
    for (const auto& [key, value] : root->items()) {
        if (key != "boards" && key != "faces") return fail("unknown field \"" + key + "\"");
    }
    for (const char* key : {"boards", "faces"}) {
        if (!root->contains(key)) return fail(std::string("no \"") + key + "\" list");
    }
    if (auto problem = ReadList(*root, "boards", false, faceSets, maxLevel, result.boards); !problem.empty()) {
        return fail(problem);
    }
    if (auto problem = ReadList(*root, "faces", true, faceSets, maxLevel, result.faces); !problem.empty()) {
        return fail(problem);
    }
    return result;
}

// A face is added only if its set is in faceSets, since its pack index comes from there; with
// neither set known the face list stays empty.
CustomizeManager::Parsed CustomizeManager::Defaults(std::span<const char* const> faceSets) {
    Parsed defaults;
    // The values follow the field order of Item: picture, cost 0, unlock level 1, pack index 0,
    // not readable without colour.
    defaults.boards.push_back(Item{"backgrounds/5", 0, 1, 0, false});
    auto face = [&](std::string_view set, bool readable) {
        const auto found = std::find_if(faceSets.begin(), faceSets.end(), [&](const char* s) { return set == s; });
        if (found == faceSets.end()) return;
        defaults.faces.push_back(
            Item{"faces/" + std::string(set) + "/00", 0, 1, static_cast<int>(found - faceSets.begin()), readable});
    };
    face("fruits", false);
    face("shapes", true);
    return defaults;
}

CustomizeManager::Parsed CustomizeManager::LoadFile(const std::filesystem::path& path,
                                                    std::span<const char* const> faceSets, int maxLevel) {
    const engine::ContentFile file = engine::ReadContentFile(path);
    // An unread file leaves an empty Parsed whose ok() is true, so the test below has to ask the
    // file as well.
    Parsed parsed = file.ok() ? Parse(file.text, faceSets, maxLevel) : Parsed{};
    if (!file.ok() || !parsed.ok()) {
        Log::Error("customisation items refused (" + (file.ok() ? path.string() + ": " + parsed.error : file.error) +
                   "); only the free looks are offered");
        return Defaults(faceSets);
    }
    Log::Info("customisation: " + std::to_string(parsed.boards.size()) + " boards, " +
              std::to_string(parsed.faces.size()) + " tile faces");
    return parsed;
}

void CustomizeManager::SetItems(const Parsed& items) {
    // The cost goes in before SetUnlock(false), so a free item becomes owned at this point and a
    // priced one waits for Load.
    auto fill = [](auto& custom, const Item& item) {
        custom.Background = item.picture;
        custom.CoinCost = item.cost;
        custom.UnlockLevel = item.unlockLevel;
        custom.SetUnlock(false);
    };
    Boards.clear();
    Blocks.clear();
    // These pointers refer to the items just destroyed, so they must be dropped along with them.
    mCustoms.clear();
    mCurrendBoardBackground = nullptr;
    mCurrentBlockFace = nullptr;
    // Each item has its own heap allocation, so its address holds while the vector grows.
    for (const Item& item : items.boards) fill(*Boards.emplace_back(std::make_unique<BoardBackground>()), item);
    for (const Item& item : items.faces) {
        auto& face = *Blocks.emplace_back(std::make_unique<BlockFace>());
        fill(face, item);
        face.SignPackIndex = item.signPackIndex;
        face.ReadableWithoutColour = item.readableWithoutColour;
    }
}
