#include "ui/ScreenLoader.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <set>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/Log.hpp"
#include "engine/ui/Layout.hpp"
#include "engine/ui/ScrollRect.hpp"
#include "engine/ui/UiTree.hpp"
#include "ui/ScreenBehaviours.hpp"
#include "ui/ScreenNodes.hpp"
#include "ui/Strings.hpp"
#include "ui/UIPanel.hpp"
#include "ui/UIWindow.hpp"

using engine::Color;
using engine::GameObject;
using engine::Log;
using engine::Vector2;
using engine::World;
using nlohmann::json;
using namespace engine::ui;

namespace screens {

// A picture missing from the table gets an all-zero border, which ReadImage takes as the sign to
// draw it unsliced. For example "ui/panel_window" gives 64, 64, 64, 66, while "ui/button_close" is
// not listed and gives zeros.
SliceBorder KitBorder(std::string_view picture) {
    struct Entry {
        std::string_view name;
        SliceBorder border;
    };
    // Left, top, right, bottom in picture pixels, as the generator draws them.
    static constexpr Entry kBorders[] = {
        {"ui/panel_window", {64, 64, 64, 66}}, {"ui/panel_header", {48, 44, 48, 64}},
        {"ui/panel_inner", {32, 32, 32, 32}},  {"ui/button_green", {48, 44, 48, 56}},
        {"ui/button_blue", {48, 44, 48, 56}},  {"ui/button_orange", {48, 44, 48, 56}},
        {"ui/button_red", {48, 44, 48, 56}},   {"ui/button_grey", {48, 44, 48, 56}},
        {"ui/deck_bar", {64, 60, 64, 64}},     {"ui/progress_frame", {32, 0, 32, 0}},
    };
    // Names are compared whole, folder included and without the ".png" that PicturesIn adds.
    for (const Entry& e : kBorders) {
        if (e.name == picture) return e.border;
    }
    return {};
}

}  // namespace screens

// One node of a checked description, ready to build.
struct ScreenNode {
    // Not empty and without '/', because '/' separates names in the paths used by overrides,
    // slider fills and scroll contents.
    std::string name;
    // Where the node is written ("parts/WindowShell.json") and where it sits in the built tree.
    std::string file;
    // Names from the root down, such as "Shop/Frame/Close". It is used in messages only; lookups
    // while building start from the node itself.
    std::string path;
    bool active = true;

    // The defaults describe a 100 by 100 node anchored at the middle of its parent. ReadRect
    // changes only what the description gives, so these values are what a missing member means.
    struct Rect {
        Vector2 anchorMin{0.5f, 0.5f};
        Vector2 anchorMax{0.5f, 0.5f};
        Vector2 position{};
        Vector2 size{100.0f, 100.0f};
        Vector2 pivot{0.5f, 0.5f};
        Vector2 scale{1.0f, 1.0f};
        float rotation = 0.0f;
    } rect;

    // Each optional below stands for one component: empty means the description did not ask for it
    // and BuildNode adds nothing, while an empty object {} in the file gives the component with
    // its default settings.
    std::optional<CanvasSettings> canvas;
    std::optional<CanvasGroupSettings> canvasGroup;
    std::optional<ImageSettings> image;
    // The key is kept apart from the settings because the words are looked up when the node is
    // built, not when the description is checked and cached.
    struct TextPart {
        std::string key;
        TextSettings settings;
    };
    std::optional<TextPart> text;
    std::optional<GridLayoutSettings> grid;
    std::optional<VerticalLayoutSettings> list;
    std::optional<ButtonSettings> button;
    std::optional<ToggleSettings> toggle;
    // fill is the path, from this node, of the image that shows the value; empty means the slider
    // drives no image.
    struct SliderPart {
        SliderSettings settings;
        std::string fill;
    };
    std::optional<SliderPart> slider;
    // content is the path, from this node, of the node that scrolls. ReadParts insists on the
    // member, but whether the path leads anywhere is found out only in BuildNode.
    struct ScrollPart {
        ScrollRectSettings settings;
        std::string content;
    };
    std::optional<ScrollPart> scroll;
    // The type has already been found in the behaviour table by the time this is stored. The
    // settings are still unchecked names and values, since only the behaviour's Bind knows which
    // ones it reads.
    struct BehaviourPart {
        std::string type;
        ScreenNodes::Settings settings;
    };
    std::optional<BehaviourPart> behaviour;
    // The id under which the behaviour is known as a window; at most one of window and panel is
    // set on a checked node, and either one requires a behaviour.
    std::string window;
    std::string panel;
    // A part that was refused stands in here alone: only its name, active flag
    // and window or panel id are kept.
    bool standIn = false;

    // In the order written, with children added by the user of a part after the part's own.
    // BuildNode creates them in this order.
    std::vector<ScreenNode> children;
};

namespace {

// Quotes without escaping, for messages meant for a reader; the result is not meant to be parsed.
std::string Quoted(std::string_view text) {
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted.append("\"").append(text).append("\"");
    return quoted;
}

// Maps a description name to the relative path that is both opened and shown in messages:
// "parts/WindowShell" gives "parts/WindowShell.json".
std::string FileOf(const std::string& name) { return name + ".json"; }

// A description name: words of letters, digits and _ separated by single slashes.
bool IsValidName(std::string_view name) {
    // Refusing a slash at either end here leaves the loop to catch just the doubled ones. Since
    // '.' and '\' are not allowed characters, a name such as "../x" fails and does not reach the
    // source.
    if (name.empty() || name.front() == '/' || name.back() == '/') return false;
    char previous = 0;
    for (char c : name) {
        const bool word = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!word && c != '/') return false;
        if (c == '/' && previous == '/') return false;
        previous = c;
    }
    return true;
}

// A name starts with a letter and goes on with letters, digits or _. The empty name is refused, so
// a lone "$" in a description can match no parameter.
bool IsParameterName(std::string_view name) {
    // The cast matters: std::isalpha is undefined for a negative char, which the bytes of
    // non-ASCII text can be.
    if (name.empty() || !std::isalpha(static_cast<unsigned char>(name.front()))) return false;
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

// JSON that a repeated member makes ambiguous is refused, naming the member.
bool ParseStrict(const std::string& text, json& out, std::string& error) {
    // Tested before parsing so that the author is told what to do about the file. compare copes
    // with a text shorter than three bytes, which simply does not match.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        error = "the file starts with a byte-order mark; save it as UTF-8 without one";
        return false;
    }
    // One set of member names for each object that is open at this point of the parse; arrays add
    // none. The same name in two different objects is therefore fine, and only a repeat within one
    // object counts.
    std::vector<std::set<std::string>> members;
    std::string repeated;
    // The parser by itself accepts a repeated member and keeps one of the values, so {"size": [1,
    // 2], "size": [3, 4]} would lose a line without a word. The callback sees each key before that
    // happens and notes the first repeat.
    json::parser_callback_t watch = [&](int, json::parse_event_t event, json& parsed) {
        if (event == json::parse_event_t::object_start) members.emplace_back();
        if (event == json::parse_event_t::object_end && !members.empty()) members.pop_back();
        if (event == json::parse_event_t::key && !members.empty() && repeated.empty()) {
            const auto& key = parsed.get_ref<const std::string&>();
            if (!members.back().insert(key).second) repeated = key;
        }
        // True keeps the parsed value; the callback only watches and filters nothing out.
        return true;
    };
    try {
        out = json::parse(text, watch);
    } catch (const json::parse_error& e) {
        error = std::string("not valid JSON (") + e.what() + ")";
        return false;
    }
    // Looked at after the parse, so a syntax error is reported in preference to a repeated member.
    if (!repeated.empty()) {
        error = "the member " + Quoted(repeated) + " appears twice in one object";
        return false;
    }
    return true;
}

// Checked reading of one JSON object: every member must be asked for, and of
// the kind asked for; the first fault is kept, with where it is.
class Members {
public:
    // The three constructors differ in how the place of a fault is told. This one takes the
    // finished text; the other two keep pointers and leave the composing to where(), so reading a
    // faultless node builds no strings for it. The objects, strings and parent they point to must
    // outlive the reader.
    Members(const json& object, std::string where, std::string& error)
        : mObject(object), mWhere(std::move(where)), mError(error) {}
    // A node, at path of the tree, written in file (and changed by over, when an instance did).
    Members(const json& object, const std::string& file, const std::string& over, const std::string& path,
            std::string& error)
        : mObject(object), mFile(&file), mOver(&over), mPath(&path), mError(error) {}
    // A member object of parent's; its place is told only when a fault needs it.
    Members(const json& object, const Members& parent, std::string_view member)
        : mObject(object), mParent(&parent), mMember(member), mError(parent.mError) {}

    // The error string is shared with parent and child readers, so this speaks for the whole read,
    // not for this object alone. It must be empty when reading starts, or everything after looks
    // faulty.
    bool ok() const { return mError.empty(); }
    // Returns false so that a reader can record and leave in one statement. Only the first fault
    // is kept: later ones are often just its consequences, and a general message after a precise
    // one does no harm.
    bool Fail(const std::string& what) {
        if (mError.empty()) mError = where() + ": " + what;
        return false;
    }
    // Finds a member and marks it as known for Finish. The list keeps a view of the key, not a
    // copy, so pass literals or other text that outlives the reader. Null means the member is
    // absent, which is not a fault by itself.
    const json* Take(std::string_view key) {
        auto found = mObject.find(key);
        if (found == mObject.end()) return nullptr;
        mTaken.push_back(key);
        return &*found;
    }
    // Asks without marking: a member seen only through Has is still unknown to Finish.
    bool Has(std::string_view key) const { return mObject.contains(key); }

    // The contract shared by the readers below: true when the member was there and good; false
    // when it is absent or wrong, with out left untouched. Absence leaves no error, so a default
    // put into out beforehand survives; use ok() to tell the two cases apart.
    bool Bool(std::string_view key, bool& out) {
        const json* v = Take(key);
        if (!v) return false;
        if (!v->is_boolean()) return Fail(Quoted(key) + " must be true or false");
        out = v->get<bool>();
        return true;
    }
    // The range is tested on the double before narrowing, so a huge number is refused and not
    // turned into a meaningless float. Without explicit limits a value may reach a million either
    // way.
    bool Number(std::string_view key, float& out, float lowest = -1e6f, float highest = 1e6f) {
        const json* v = Take(key);
        if (!v) return false;
        if (!v->is_number()) return Fail(Quoted(key) + " must be a number");
        const double d = v->get<double>();
        if (!std::isfinite(d) || d < lowest || d > highest) {
            return Fail(Quoted(key) + " is " + v->dump() + ", outside " + Num(lowest) + " .. " + Num(highest));
        }
        out = static_cast<float>(d);
        return true;
    }
    // Goes by how the number is written: 3 is accepted, 3.0 is a floating-point value in JSON
    // terms and is refused.
    bool Whole(std::string_view key, int& out, int lowest, int highest) {
        const json* v = Take(key);
        if (!v) return false;
        if (!v->is_number_integer()) return Fail(Quoted(key) + " must be a whole number");
        const auto n = v->get<long long>();
        if (n < lowest || n > highest) {
            return Fail(Quoted(key) + " is " + std::to_string(n) + ", outside " + std::to_string(lowest) + " .. " +
                        std::to_string(highest));
        }
        out = static_cast<int>(n);
        return true;
    }
    bool String(std::string_view key, std::string& out) {
        const json* v = Take(key);
        if (!v) return false;
        if (!v->is_string()) return Fail(Quoted(key) + " must be a text");
        out = v->get<std::string>();
        return true;
    }
    // Takes exactly two numbers, such as [100, 50], each within a million of zero. Both are
    // checked before out is written, so a fault does not leave half a pair.
    bool Pair(std::string_view key, Vector2& out) {
        const json* v = Take(key);
        if (!v) return false;
        if (!v->is_array() || v->size() != 2 || !(*v)[0].is_number() || !(*v)[1].is_number()) {
            return Fail(Quoted(key) + " must be a pair of numbers [x, y]");
        }
        const double x = (*v)[0].get<double>(), y = (*v)[1].get<double>();
        if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > 1e6 || std::fabs(y) > 1e6) {
            return Fail(Quoted(key) + " is out of range");
        }
        out = {static_cast<float>(x), static_cast<float>(y)};
        return true;
    }
    // A number for both, or a pair.
    bool PairOrNumber(std::string_view key, Vector2& out) {
        // Peeks without marking the member, because Number or Pair below marks it and checks its
        // range. A scale of 1.5 gives {1.5, 1.5}; anything that is not a number goes to Pair,
        // which also deals with a missing member.
        const json* v = mObject.contains(std::string(key)) ? &mObject.at(std::string(key)) : nullptr;
        if (v && v->is_number()) {
            float both = 0;
            if (!Number(key, both)) return false;
            out = {both, both};
            return true;
        }
        return Pair(key, out);
    }
    // String reports a wrong kind and ParseScreenColor judges the text, so this adds only the
    // message that shows the accepted forms.
    bool Colour(std::string_view key, Color& out) {
        std::string text;
        if (!String(key, text)) return false;
        if (!ParseScreenColor(text, out))
            return Fail(Quoted(key) + " is " + Quoted(text) + ", not a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
        return true;
    }
    // Matches the text against fixed labels, with exact case. The labels passed over are collected
    // on the way, so after a miss the message can list them all, as in "not one of simple,
    // sliced".
    template <typename E>
    bool Choice(std::string_view key, E& out, std::initializer_list<std::pair<std::string_view, E>> names) {
        std::string text;
        if (!String(key, text)) return false;
        std::string known;
        for (const auto& [label, value] : names) {
            if (label == text) {
                out = value;
                return true;
            }
            known += (known.empty() ? "" : ", ") + std::string(label);
        }
        return Fail(Quoted(key) + " is " + Quoted(text) + ", not one of " + known);
    }
    // The sides get a reader of their own, so a misspelt side is refused by its Finish and a
    // missing one keeps the value out came with.
    bool Padding(std::string_view key, engine::ui::Padding& out) {
        const json* v = Take(key);
        if (!v) return false;
        if (!v->is_object()) return Fail(Quoted(key) + " must be an object {\"left\", \"top\", \"right\", \"bottom\"}");
        Members sides(*v, *this, key);
        sides.Number("left", out.left);
        sides.Number("top", out.top);
        sides.Number("right", out.right);
        sides.Number("bottom", out.bottom);
        return sides.Finish();
    }
    // Refuses the members nobody asked for.
    bool Finish() {
        // After a fault a caller may have left early without asking for the remaining members, so
        // looking for unknown ones then would blame good members.
        if (!ok()) return false;
        // Call this last, once every possible member has been asked for, including those that are
        // read only to be ignored. This is what catches a typo such as "postion", which would
        // otherwise silently leave the default.
        for (auto it = mObject.begin(); it != mObject.end(); ++it) {
            if (std::find(mTaken.begin(), mTaken.end(), it.key()) == mTaken.end()) {
                return Fail("unknown member " + Quoted(it.key()));
            }
        }
        return true;
    }
    // Climbs from the innermost reader to the node and joins the places on the way back. A part's
    // rect changed by its user reads: parts/WindowShell.json as Shop.json sets it: node
    // "Shop/Frame", rect.
    std::string where() const {
        if (mParent) return mParent->where() + ", " + std::string(mMember);
        if (mFile) return *mFile + (mOver->empty() ? "" : " as " + *mOver + " sets it") + ": node " + Quoted(*mPath);
        return mWhere;
    }
    std::string& error() { return mError; }

private:
    // Drops the padding of std::to_string. 0.5 comes as "0.500000" and becomes "0.5"; 1000 comes
    // as "1000.000000", is cut to "1000." and then loses the point. The decimal point stops the
    // cut, so zeros before it are kept.
    static std::string Num(float v) {
        std::string s = std::to_string(v);
        s.erase(s.find_last_not_of('0') + 1);
        if (!s.empty() && s.back() == '.') s.pop_back();
        return s;
    }
    const json& mObject;
    std::string mWhere;
    const Members* mParent = nullptr;
    std::string_view mMember;
    const std::string* mFile = nullptr;
    const std::string* mOver = nullptr;
    const std::string* mPath = nullptr;
    // A reference on purpose: all readers of one description write to the caller's string, which
    // is how a fault deep inside reaches the outer ok().
    std::string& mError;
    std::vector<std::string_view> mTaken;
};

// Members a node may have besides its parts (the parts are read one by one below).
constexpr const char* kInstanceMembers[] = {"prefab", "parameters", "overrides"};

}  // namespace

struct ScreenLibrary::Impl {
    // Gives the text of a description by name, or nothing when there is none. Names are validated
    // before it is called.
    Source source;
    // May be empty, in which case pictures are accepted without a look.
    PictureCheck pictureExists;
    // Set by FromDirectory alone and read by Names; a library on another source leaves it empty
    // and lists no names.
    std::filesystem::path directory;

    struct Raw {
        json document;
        std::string error;
    };
    // Spares parsing a part again when one screen uses it several times. It lives for one call of
    // Description, which empties it at the end.
    std::map<std::string, Raw> raws;
    // The outcome of one description. A null node means it was refused, with error and standIn
    // saying why and as what; otherwise standIns may still list parts that were replaced.
    struct Checked {
        std::shared_ptr<const ScreenNode> node;
        std::string error;
        // The parts refused inside it, each standing in alone.
        std::vector<std::string> standIns;
        // When it is refused: what can be read of what it meant to be (its name,
        // the window or panel it registers), for the stand-in.
        json standIn;
    };
    // Refusals are kept as well, so a broken screen is not read again on every request, and a
    // corrected file is not noticed until SetPictureCheck empties the cache.
    std::map<std::string, Checked> checked;
    // Where the description being checked keeps its refused parts.
    std::vector<std::string>* standIns = nullptr;

    // The next four call each other in a circle: Expand hands a root to ExpandNode, which sends a
    // node with a "prefab" to ExpandInstance, which calls Expand for the part and Merge for the
    // changes. The stack of names passed along is what ends the circle.
    const Raw& ReadRaw(const std::string& name);
    bool Expand(const std::string& name, const json* given, json& out, std::string& error,
                std::vector<std::string>& stack);
    bool ExpandNode(json node, const std::string& file, json& out, std::string& error, std::vector<std::string>& stack);
    bool ExpandInstance(const json& node, const std::string& file, json& out, std::string& error,
                        std::vector<std::string>& stack);
    bool Merge(json& target, const json& patch, const std::string& file, std::string& error,
               std::vector<std::string>& stack);
    bool Check(const json& node, const std::string& parentPath, ScreenNode& out, std::string& error);
};

const ScreenLibrary::Impl::Raw& ScreenLibrary::Impl::ReadRaw(const std::string& name) {
    // Failures are found here too, so a missing part used ten times in a screen is looked for
    // once.
    if (auto found = raws.find(name); found != raws.end()) return found->second;
    Raw raw;
    if (!IsValidName(name)) {
        raw.error = Quoted(name) + " is not a description name (words of letters, digits and _ joined by /)";
    } else if (auto text = source(name); !text) {
        raw.error = "there is no description " + FileOf(name);
    } else if (ParseStrict(*text, raw.document, raw.error)) {
        if (!raw.document.is_object()) raw.error = "a description is an object {\"root\": {...}}";
    }
    // Puts the file in front unless the message already starts with it; rfind with position 0 is a
    // test for the beginning of the string. For a missing "Shop" the result is: Shop.json: there
    // is no description Shop.json.
    if (!raw.error.empty() && raw.error.rfind(FileOf(name), 0) != 0) raw.error = FileOf(name) + ": " + raw.error;
    // A std::map does not move its elements, so the returned reference survives the insertion of
    // further files and ends only when raws is cleared.
    return raws.emplace(name, std::move(raw)).first->second;
}

namespace {

// Puts the parameters' values where a part writes "$name".
bool Substitute(json& value, const json& parameters, const std::string& file, std::string& error) {
    // Only a string that starts with $ is replaced, and it is replaced as a whole: "$size" may
    // become a number, a list or an object, while "Level $n" stays as it is.
    if (value.is_string()) {
        const auto& text = value.get_ref<const std::string&>();
        if (text.empty() || text.front() != '$') return true;
        // Copied out before value is overwritten, because text refers to the string inside it.
        const std::string name = text.substr(1);
        if (!parameters.contains(name)) {
            error = file + ": " + Quoted(text) + " names no parameter of the description";
            return false;
        }
        // The inserted value is not searched again, so a $ within it stays as written.
        value = parameters.at(name);
        return true;
    }
    if (value.is_object()) {
        for (auto& [key, member] : value.items()) {
            if (!Substitute(member, parameters, file, error)) return false;
        }
    } else if (value.is_array()) {
        for (auto& member : value) {
            if (!Substitute(member, parameters, file, error)) return false;
        }
    }
    return true;
}

// What stands where a part was refused: the instance's name and the window or
// panel it was meant to be, so the game still finds (and can close) it.
json StandIn(const json& node, const std::string& file) {
    // The marks begin with $, which ExpandNode refuses in a description's nodes, so Check can
    // trust that a node with $standIn was made by the loader.
    json standIn = {{"$standIn", true}, {"$file", file}};
    const std::string prefab =
        node.contains("prefab") && node["prefab"].is_string() ? node["prefab"].get<std::string>() : "";
    std::string name = node.contains("name") && node["name"].is_string() ? node["name"].get<std::string>() : "";
    // Without a usable name the last word of the part's name serves: "parts/WindowShell" gives
    // "WindowShell". With no slash rfind returns npos, and adding 1 wraps to 0, which takes the
    // whole string.
    if (name.empty() || name.find('/') != std::string::npos) name = prefab.substr(prefab.rfind('/') + 1);
    standIn["name"] = name.empty() ? "StandIn" : name;
    // Copied only when they are texts, since the node may be the very thing that was malformed and
    // Check reads these members without testing their kind.
    for (const char* key : {"window", "panel"}) {
        if (node.contains(key) && node[key].is_string()) standIn[key] = node[key];
    }
    if (node.contains("active") && node["active"].is_boolean()) standIn["active"] = node["active"];
    return standIn;
}

// The child of node at a '/'-separated path of names.
json* ChildAt(json& node, std::string_view path) {
    // Follows names from node downwards, node's own name not included: "Frame/Title" is the child
    // Title of the child Frame. Among children of one name the first is taken, and null means some
    // step was not found. An empty path gives node itself, which ExpandInstance rules out before
    // calling.
    json* at = &node;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        auto children = at->find("children");
        if (children == at->end() || !children->is_array()) return nullptr;
        json* next = nullptr;
        for (auto& child : *children) {
            if (child.is_object() && child.value("name", "") == name) {
                next = &child;
                break;
            }
        }
        if (!next) return nullptr;
        at = next;
    }
    return at;
}

}  // namespace

bool ScreenLibrary::Impl::Expand(const std::string& name, const json* given, json& out, std::string& error,
                                 std::vector<std::string>& stack) {
    const std::string file = FileOf(name);
    // The stack holds the descriptions being expanded around this one. If A uses B and B uses A,
    // the second A finds itself there and reports A.json -> B.json -> A.json. Using a part twice
    // side by side is allowed, because its name has been popped in between. The depth limit also
    // ends a long chain without a repeat.
    if (std::find(stack.begin(), stack.end(), name) != stack.end() ||
        static_cast<int>(stack.size()) >= kDeepestNesting) {
        std::string chain;
        for (const auto& s : stack) chain += FileOf(s) + " -> ";
        error = file + " is used inside itself: " + chain + file;
        return false;
    }
    const Raw& raw = ReadRaw(name);
    if (!raw.error.empty()) {
        error = raw.error;
        return false;
    }
    const json& document = raw.document;
    Members top(document, file, error);
    std::string comment;
    // Read only to mark it as known and to check that it is a text; the content is dropped.
    top.String("comment", comment);
    // Filled with the declared defaults first and then overwritten by the values given, so after
    // both steps each declared parameter has a value.
    json parameters = json::object();
    if (const json* declared = top.Take("parameters")) {
        if (!declared->is_object()) return top.Fail("\"parameters\" must be an object of name -> default value");
        for (auto& [key, value] : declared->items()) {
            if (!IsParameterName(key))
                return top.Fail("parameter " + Quoted(key) + " is not a name (letters, digits, _)");
            parameters[key] = value;
        }
    }
    const json* root = top.Take("root");
    if (!root) return top.Fail("a description needs its \"root\" node");
    if (!root->is_object()) return top.Fail("\"root\" must be a node object");
    // Results of the reads above need no test of their own: a fault in any of them makes this
    // return false.
    if (!top.Finish()) return false;
    // Null for a screen built directly, which then runs on its defaults. A part may be given only
    // parameters it declares, so a misspelt one is an error and not an ignored value.
    if (given) {
        for (auto& [key, value] : given->items()) {
            if (!parameters.contains(key)) {
                std::string known;
                for (auto& [k, v] : parameters.items()) known += (known.empty() ? "" : ", ") + k;
                error = file + ": " + Quoted(key) + " is not one of its parameters (" +
                        (known.empty() ? "it has none" : known) + ")";
                return false;
            }
            parameters[key] = value;
        }
    }
    // A copy, because the parsed file stays in raws and the same part may be used again with other
    // values.
    json node = *root;
    // Done before inner parts are expanded, so an inner "parameters": {"title": "$title"} already
    // holds this description's value when the inner part receives it.
    if (!Substitute(node, parameters, file, error)) return false;
    // Popped on success and failure alike; a name left behind would make the next use of this part
    // look like a cycle.
    stack.push_back(name);
    const bool ok = ExpandNode(std::move(node), file, out, error, stack);
    stack.pop_back();
    return ok;
}

bool ScreenLibrary::Impl::Merge(json& target, const json& patch, const std::string& file, std::string& error,
                                std::vector<std::string>& stack) {
    // Changes a node that is already expanded by the members of patch. It serves both the
    // overrides of inner nodes and the members written on the instance itself. Faults are reported
    // against file, the one that asked for the change.
    if (!patch.is_object()) {
        error = file + ": an override is a node's members, an object";
        return false;
    }
    for (auto& [key, value] : patch.items()) {
        if (key == "children") {
            // Added after the part's own children, as a scene adds objects under a prefab.
            if (!value.is_array()) {
                error = file + ": \"children\" must be a list of nodes";
                return false;
            }
            // Creates the list when the part's node had no children. The new nodes are expanded
            // here because target has already been through that step and will not go through it
            // again.
            json& children = target["children"];
            if (!children.is_array()) children = json::array();
            for (const auto& child : value) {
                json expanded;
                if (!ExpandNode(child, file, expanded, error, stack)) return false;
                children.push_back(std::move(expanded));
            }
        } else if (key == "prefab" || key == "parameters" || key == "overrides") {
            error = file + ": " + Quoted(key) + " cannot be overridden";
            return false;
        } else if (value.is_object() && target.contains(key) && target[key].is_object()) {
            // A part's member is changed member by member: a new position keeps the size.
            target[key].merge_patch(value);
        } else {
            // Everything else is replaced whole: texts, numbers and lists, members the part did
            // not have, and cases where one side is not an object, such as a behaviour given by
            // name only.
            target[key] = value;
        }
        // A fault in what was changed is told with the file that changed it.
        if (key != "children" && key != "name" && target.value("$file", "") != file) target["$over"] = file;
    }
    return true;
}

bool ScreenLibrary::Impl::ExpandInstance(const json& node, const std::string& file, json& out, std::string& error,
                                         std::vector<std::string>& stack) {
    const json& prefab = node.at("prefab");
    const std::string label = file + ", node " + Quoted(node.value("name", "?"));
    if (!prefab.is_string()) {
        error = label + ": \"prefab\" must name a description";
        return false;
    }
    const json* given = nullptr;
    if (node.contains("parameters")) {
        given = &node.at("parameters");
        if (!given->is_object()) {
            error = label + ": \"parameters\" must be an object of name -> value";
            return false;
        }
    }
    json expanded;
    if (!Expand(prefab.get<std::string>(), given, expanded, error, stack)) {
        // Each level of use adds itself, so the message leads from the faulty file out to the
        // screen that contains it.
        error += " (used by " + label + ")";
        return false;
    }
    if (node.contains("overrides")) {
        const json& overrides = node.at("overrides");
        if (!overrides.is_object()) {
            error = label + ": \"overrides\" must be an object of node path -> members";
            return false;
        }
        for (auto& [path, patch] : overrides.items()) {
            // Paths start below the part's root. The root has no path of its own, since its
            // members are written directly on the instance. A part that already stands in has no
            // children, so an override reaching into it fails and makes this instance stand in as
            // well.
            json* target = path.empty() ? nullptr : ChildAt(expanded, path);
            if (!target) {
                error = label + ": the override " + Quoted(path) + " names no node of " +
                        FileOf(prefab.get<std::string>()) +
                        (path.empty() ? " (the root's members go on the node itself)" : "");
                return false;
            }
            if (!Merge(*target, patch, file, error, stack)) return false;
        }
    }
    // What remains without the three instance members is an ordinary set of node members. The name
    // goes in this way too, so the root of the part takes the name its user gave it.
    json own = node;
    for (const char* member : kInstanceMembers) own.erase(member);
    if (!Merge(expanded, own, file, error, stack)) return false;
    out = std::move(expanded);
    return true;
}

// Gives a node without any "prefab" left in it, marked with the file it comes from. A false result
// climbs to the description being expanded, where it refuses that description; failures of an
// instance end here.
bool ScreenLibrary::Impl::ExpandNode(json node, const std::string& file, json& out, std::string& error,
                                     std::vector<std::string>& stack) {
    if (!node.is_object()) {
        error = file + ": a node must be an object";
        return false;
    }
    // $file, $over, $instance and $standIn are the loader's own notes on a node; written in a
    // description they would mislead Check.
    for (auto& [key, value] : node.items()) {
        if (!key.empty() && key.front() == '$') {
            error = file + ": member " + Quoted(key) + ": member names do not start with $";
            return false;
        }
    }
    if (node.contains("prefab")) {
        if (ExpandInstance(node, file, out, error, stack)) {
            // Tells Check that this node is the root of a part, and so the place where a later
            // fault can be contained.
            out["$instance"] = true;
            return true;
        }
        // A part that is broken, or broken in how it is used, stands in alone:
        // the rest of the screen is built.
        if (standIns) standIns->push_back(error);
        error.clear();
        out = StandIn(node, file);
        return true;
    }
    // Reached only without a prefab, where these members would have nothing to act on.
    if (node.contains("parameters") || node.contains("overrides")) {
        error = file + ", node " + Quoted(node.value("name", "?")) +
                ": \"parameters\" and \"overrides\" go with a \"prefab\"";
        return false;
    }
    if (node.contains("children")) {
        json& children = node["children"];
        if (!children.is_array()) {
            error = file + ", node " + Quoted(node.value("name", "?")) + ": \"children\" must be a list of nodes";
            return false;
        }
        for (auto& child : children) {
            json expanded;
            if (!ExpandNode(std::move(child), file, expanded, error, stack)) return false;
            child = std::move(expanded);
        }
    }
    // The file that wrote this node, which is not always the screen's: the root and children of a
    // part carry the part's file, and children added by an instance carry the file of that
    // instance.
    node["$file"] = file;
    out = std::move(node);
    return true;
}

namespace {

// Reads the object member key, when the node has it, with read(part); false on a fault.
template <typename Read>
bool ReadPart(Members& m, const char* key, Read read) {
    // An absent member counts as success and read is not called, so the optional for that part
    // stays empty.
    const json* v = m.Take(key);
    if (!v) return true;
    if (!v->is_object()) return m.Fail(Quoted(key) + " must be an object ({} for the defaults)");
    Members part(*v, m, key);
    // The callbacks need not test each read, since the fault is kept in the shared error and
    // returned by Finish. They may store half-read settings after a fault; Check then returns
    // false and the node is thrown away.
    read(part);
    return part.Finish();
}

const std::initializer_list<std::pair<std::string_view, LayoutAlign>> kAligns = {
    {"start", LayoutAlign::Start}, {"center", LayoutAlign::Center}, {"end", LayoutAlign::End}};

bool ReadRect(Members& m, ScreenNode::Rect& rect) {
    return ReadPart(m, "rect", [&](Members& r) {
        bool stretch = false;
        r.Bool("stretch", stretch);
        // Applied before the other members so that they can still refine it: "stretch" with
        // "size": [0, -20] keeps anchors 0 to 1 and ends with the size 0, -20.
        if (stretch) {
            rect.anchorMin = {0, 0};
            rect.anchorMax = {1, 1};
            rect.size = {0, 0};
        }
        // Has is enough here: the question is only whether the members occur together, and the
        // reads below mark them as known.
        if (r.Has("anchor") && (r.Has("anchorMin") || r.Has("anchorMax"))) {
            r.Fail("\"anchor\" sets both anchors: give it or \"anchorMin\"/\"anchorMax\", not both");
        }
        if (stretch && (r.Has("anchor") || r.Has("anchorMin") || r.Has("anchorMax"))) {
            r.Fail("\"stretch\" sets the anchors: give it or anchors, not both");
        }
        Vector2 anchor;
        // One point for both anchors. The pair is read into a local first, so an absent "anchor"
        // does not disturb anchors set by "stretch".
        if (r.Pair("anchor", anchor)) rect.anchorMin = rect.anchorMax = anchor;
        r.Pair("anchorMin", rect.anchorMin);
        r.Pair("anchorMax", rect.anchorMax);
        r.Pair("pivot", rect.pivot);
        r.Pair("position", rect.position);
        r.Pair("size", rect.size);
        r.PairOrNumber("scale", rect.scale);
        r.Number("rotation", rect.rotation, -3600.0f, 3600.0f);
    });
}

bool ReadImage(Members& m, const ScreenLibrary::PictureCheck& pictureExists, std::optional<ImageSettings>& out) {
    return ReadPart(m, "image", [&](Members& i) {
        ImageSettings settings;
        // Required even for a plain colour, so that a forgotten picture does not pass as a
        // coloured box. If the member is there but no text, String has already recorded that and
        // this message is dropped.
        if (!i.String("picture", settings.picture)) {
            i.Fail("an image needs its \"picture\" (\"\" for a plain colour)");
            return;
        }
        if (!settings.picture.empty() && pictureExists && !pictureExists(settings.picture)) {
            i.Fail("there is no picture " + Quoted(settings.picture) + " (docs/ASSETS.md lists them)");
            return;
        }
        // A kit picture with borders is drawn sliced unless the description says otherwise.
        settings.border = screens::KitBorder(settings.picture);
        // Derived from the kit's border alone, before "type" and "border" are read. A border
        // written by hand does not switch the type, so a picture outside the kit needs "type":
        // "sliced" as well.
        settings.type = settings.border.Empty() ? ImageType::Simple : ImageType::Sliced;
        i.Colour("color", settings.color);
        i.Choice("type", settings.type, {{"simple", ImageType::Simple}, {"sliced", ImageType::Sliced}});
        if (const json* b = i.Take("border")) {
            if (!b->is_object()) {
                i.Fail("\"border\" must be an object {\"left\", \"top\", \"right\", \"bottom\"}");
                return;
            }
            // Starts from the kit's border and changes single sides: {"top": 10} on
            // "ui/panel_window" gives 64, 10, 64, 66.
            Members sides(*b, i, "border");
            sides.Number("left", settings.border.left, 0, 4096);
            sides.Number("top", settings.border.top, 0, 4096);
            sides.Number("right", settings.border.right, 0, 4096);
            sides.Number("bottom", settings.border.bottom, 0, 4096);
            sides.Finish();
        }
        i.Number("fill", settings.fillAmount, 0.0f, 1.0f);
        i.Choice("fillMethod", settings.fillMethod,
                 {{"horizontal", FillMethod::Horizontal},
                  {"vertical", FillMethod::Vertical},
                  {"radial", FillMethod::Radial}});
        i.Bool("fillFromEnd", settings.fillFromEnd);
        i.Bool("preserveAspect", settings.preserveAspect);
        i.Bool("raycastTarget", settings.raycastTarget);
        out = settings;
    });
}

bool ReadText(Members& m, std::optional<ScreenNode::TextPart>& out) {
    return ReadPart(m, "text", [&](Members& t) {
        ScreenNode::TextPart text;
        auto& style = text.settings.style;
        t.String("key", text.key);
        // A missing or empty key is allowed and gives an empty text, which code can fill later. A
        // key that is written must exist, so a typo is found when the screen is checked and not
        // when someone sees the gap.
        if (!text.key.empty() && !Strings::Has(text.key)) {
            t.Fail("there is no text " + Quoted(text.key) + " in content/strings/fa.json");
            return;
        }
        t.Number("size", style.fontSize, 1.0f, 1000.0f);
        t.Colour("color", style.color);
        t.Bool("bold", style.bold);
        t.Choice("align", style.alignment,
                 {{"left", engine::TextAlignment::Left},
                  {"center", engine::TextAlignment::Center},
                  {"right", engine::TextAlignment::Right}});
        t.Choice("vertical", style.vertical,
                 {{"top", engine::VerticalAlignment::Top},
                  {"middle", engine::VerticalAlignment::Middle},
                  {"bottom", engine::VerticalAlignment::Bottom}});
        t.Bool("rightToLeft", style.rightToLeft);
        t.Bool("wrap", style.wrap);
        t.Number("lineSpacing", style.lineSpacing, 0.1f, 10.0f);
        t.Bool("persianDigits", style.persianDigits);
        if (const json* o = t.Take("outline")) {
            if (!o->is_object()) {
                t.Fail("\"outline\" must be an object {\"color\", \"width\"}");
                return;
            }
            Members ring(*o, t.where() + ", outline", t.error());
            ring.Colour("color", style.outlineColor);
            // The width of an outline that is asked for without one; set before the read so that a
            // written width replaces it. Without the "outline" member the style keeps its own
            // default.
            style.outlineWidth = 4.0f;
            ring.Number("width", style.outlineWidth, 0.0f, 32.0f);
            ring.Finish();
        }
        t.Bool("raycastTarget", text.settings.raycastTarget);
        out = std::move(text);
    });
}

// The groups, layouts and controls of a node.
bool ReadParts(Members& m, ScreenNode& out) {
    // The results are ignored one by one because the error is shared; m.ok() at the end answers
    // for them all. After the first fault the later parts are still read, but their faults are not
    // recorded.
    ReadPart(m, "canvas", [&](Members& c) {
        CanvasSettings settings;
        c.Whole("sortOrder", settings.sortOrder, -1000, 1000);
        out.canvas = settings;
    });
    ReadPart(m, "canvasGroup", [&](Members& g) {
        CanvasGroupSettings settings;
        g.Number("alpha", settings.alpha, 0.0f, 1.0f);
        g.Bool("interactable", settings.interactable);
        g.Bool("blocksRaycasts", settings.blocksRaycasts);
        out.canvasGroup = settings;
    });
    ReadPart(m, "grid", [&](Members& g) {
        GridLayoutSettings settings;
        g.Pair("cellSize", settings.cellSize);
        g.Pair("spacing", settings.spacing);
        g.Padding("padding", settings.padding);
        g.Whole("columns", settings.columns, 0, 1000);
        g.Choice("horizontalAlign", settings.horizontalAlign, kAligns);
        g.Choice("verticalAlign", settings.verticalAlign, kAligns);
        out.grid = settings;
    });
    ReadPart(m, "list", [&](Members& l) {
        VerticalLayoutSettings settings;
        l.Number("spacing", settings.spacing);
        l.Padding("padding", settings.padding);
        l.Bool("controlChildWidth", settings.controlChildWidth);
        l.Choice("childAlign", settings.childAlign, kAligns);
        out.list = settings;
    });
    ReadPart(m, "button", [&](Members& b) {
        ButtonSettings settings;
        b.Bool("interactable", settings.interactable);
        b.Number("pressedScale", settings.pressedScale, 0.1f, 2.0f);
        out.button = settings;
    });
    ReadPart(m, "toggle", [&](Members& t) {
        ToggleSettings settings;
        t.Bool("isOn", settings.isOn);
        t.Bool("interactable", settings.interactable);
        out.toggle = settings;
    });
    ReadPart(m, "slider", [&](Members& s) {
        ScreenNode::SliderPart slider;
        s.Number("min", slider.settings.minValue);
        s.Number("max", slider.settings.maxValue);
        s.Number("value", slider.settings.value);
        s.Bool("wholeNumbers", slider.settings.wholeNumbers);
        s.Bool("interactable", slider.settings.interactable);
        s.String("fill", slider.fill);
        out.slider = std::move(slider);
    });
    ReadPart(m, "scroll", [&](Members& s) {
        ScreenNode::ScrollPart scroll;
        // The one required member among these parts, as a scroll view without content has nothing
        // to move.
        if (!s.String("content", scroll.content)) s.Fail("a scroll view needs its \"content\" (a child's path)");
        s.Bool("inertia", scroll.settings.inertia);
        s.Number("decelerationRate", scroll.settings.decelerationRate, 0.0f, 1.0f);
        s.Number("wheelStep", scroll.settings.wheelStep, 0.0f, 10000.0f);
        s.Number("dragThreshold", scroll.settings.dragThreshold, 0.0f, 1000.0f);
        out.scroll = std::move(scroll);
    });
    return m.ok();
}

// "behaviour": a class name, or {"type": name, and its settings by field name}.
bool ReadBehaviour(Members& m, std::optional<ScreenNode::BehaviourPart>& out) {
    // Read by hand and not with Members: any member may be a setting here, and only the behaviour
    // itself knows its names. BuildNode reports those it did not read.
    const json* v = m.Take("behaviour");
    if (!v) return true;
    ScreenNode::BehaviourPart behaviour;
    if (v->is_string()) {
        behaviour.type = v->get<std::string>();
    } else if (v->is_object()) {
        for (auto& [key, value] : v->items()) {
            if (key == "type") {
                if (!value.is_string()) return m.Fail("the behaviour's \"type\" must be a class name");
                behaviour.type = value.get<std::string>();
            } else if (value.is_boolean()) {
                behaviour.settings.emplace(key, value.get<bool>());
            } else if (value.is_number()) {
                // Whole numbers become double too, so a behaviour sees one kind of number.
                behaviour.settings.emplace(key, value.get<double>());
            } else if (value.is_string()) {
                behaviour.settings.emplace(key, value.get<std::string>());
            } else if (value.is_array() &&
                       std::all_of(value.begin(), value.end(), [](const json& e) { return e.is_number(); })) {
                behaviour.settings.emplace(key, value.get<std::vector<double>>());
            } else {
                return m.Fail("behaviour setting " + Quoted(key) +
                              " must be true/false, a number, a text or a list of numbers");
            }
        }
        if (behaviour.type.empty()) return m.Fail("a behaviour object needs its \"type\"");
    } else {
        return m.Fail("\"behaviour\" must be a class name or {\"type\": name, settings...}");
    }
    // Lets BuildNode call the function found for this type without testing it for null.
    if (!FindScreenBehaviour(behaviour.type)) {
        return m.Fail("there is no behaviour " + Quoted(behaviour.type) +
                      " a description can name (ui/ScreenBehaviours.cpp lists them)");
    }
    out = std::move(behaviour);
    return true;
}

}  // namespace

bool ScreenLibrary::Impl::Check(const json& node, const std::string& parentPath, ScreenNode& out, std::string& error) {
    // The marks are read with defaults, so a node lacking one is still described in messages.
    out.file = node.value("$file", "?");
    const std::string name = node.value("name", "");
    out.path = parentPath.empty() ? name : parentPath + "/" + name;
    const std::string over = node.value("$over", "");
    if (node.value("$standIn", false)) {
        out.name = name;
        out.standIn = true;
        out.active = node.value("active", true);
        out.window = node.value("window", "");
        out.panel = node.value("panel", "");
        return true;
    }
    Members m(node, out.file, over, out.path, error);
    // Taken only so that Finish does not call the loader's own marks unknown members.
    m.Take("$file");
    m.Take("$over");
    m.Take("$instance");
    std::string comment;
    m.String("comment", comment);
    if (!m.String("name", out.name)) return m.Fail("a node needs its \"name\"");
    if (out.name.empty() || out.name.find('/') != std::string::npos) return m.Fail("a name is not empty and has no /");
    m.Bool("active", out.active);
    // Stops at the first reader that fails. ReadBehaviour comes before the window and panel test
    // because that test needs to know whether there is a behaviour.
    if (!ReadRect(m, out.rect) || !ReadImage(m, pictureExists, out.image) || !ReadText(m, out.text) ||
        !ReadParts(m, out) || !ReadBehaviour(m, out.behaviour)) {
        return false;
    }
    m.String("window", out.window);
    m.String("panel", out.panel);
    if ((!out.window.empty() || !out.panel.empty()) && !out.behaviour) {
        return m.Fail("a \"window\" or \"panel\" needs the behaviour that shows it");
    }
    if (!out.window.empty() && !out.panel.empty()) return m.Fail("a node is a window or a panel, not both");
    if (const json* v = m.Take("children")) {
        for (const auto& child : *v) {
            ScreenNode built;
            if (!Check(child, out.path, built, error)) {
                // A fault inside a part stands that part in alone; one in this file's own nodes refuses the file.
                if (!child.value("$instance", false)) return false;
                if (standIns) standIns->push_back(error);
                // The same string is the error of m and of the readers to come, so without this
                // the parent would fail over a fault already dealt with.
                error.clear();
                built = ScreenNode{};
                Check(StandIn(child, child.value("$file", "?")), out.path, built, error);
            }
            out.children.push_back(std::move(built));
        }
    }
    // Expansion uses these members up. One that is still here gets a message of its own before
    // Finish could call it merely unknown.
    for (const char* member : kInstanceMembers) {
        if (m.Has(member)) return m.Fail(Quoted(member) + " is left over from a part");
    }
    return m.Finish();
}

// Nothing is read here; descriptions are loaded when they are first asked for.
ScreenLibrary::ScreenLibrary(Source source, PictureCheck pictureExists) : mImpl(std::make_unique<Impl>()) {
    mImpl->source = std::move(source);
    mImpl->pictureExists = std::move(pictureExists);
}

ScreenLibrary::~ScreenLibrary() = default;

// The source keeps its own copy of dir, so the caller's path may go away. A file it cannot deliver
// counts as no description, and the reason for an unreadable or oversized one goes to the log.
std::shared_ptr<ScreenLibrary> ScreenLibrary::FromDirectory(const std::filesystem::path& dir,
                                                            PictureCheck pictureExists) {
    auto library = std::make_shared<ScreenLibrary>(
        [dir](const std::string& name) -> std::optional<std::string> {
            const auto path = dir / FileOf(name);
            std::error_code ec;
            if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
            const auto size = std::filesystem::file_size(path, ec);
            // Checked before memory is set aside for the text. On a failure file_size gives no
            // usable size, hence the test of ec first.
            if (ec || size > kLargestFile) {
                Log::Error("screen description " + path.string() + " is not readable or larger than " +
                           std::to_string(kLargestFile) + " bytes");
                return std::nullopt;
            }
            std::ifstream in(path, std::ios::binary);
            std::string text(static_cast<std::size_t>(size), '\0');
            in.read(text.data(), static_cast<std::streamsize>(text.size()));
            // Also true when the file could not be opened or turned out shorter than its size
            // said, so a truncated text is not parsed.
            if (!in) return std::nullopt;
            return text;
        },
        std::move(pictureExists));
    library->mImpl->directory = dir;
    return library;
}

// Gives a check that maps "ui/panel_window" to ui/panel_window.png below assetDir. It looks at the
// disk on each call; the cache of checked descriptions keeps such calls few.
ScreenLibrary::PictureCheck ScreenLibrary::PicturesIn(const std::filesystem::path& assetDir) {
    return [assetDir](const std::string& picture) {
        std::error_code ec;
        return std::filesystem::is_regular_file(assetDir / (picture + ".png"), ec);
    };
}

void ScreenLibrary::SetPictureCheck(PictureCheck pictureExists) {
    mImpl->pictureExists = std::move(pictureExists);
    // The cached results were reached with the previous check, both acceptances and refusals, so
    // they are worked out again on demand. Descriptions already handed out stay valid through
    // their shared pointers.
    mImpl->checked.clear();
}

std::vector<std::string> ScreenLibrary::Names() const {
    std::vector<std::string> names;
    const auto& dir = mImpl->directory;
    std::error_code ec;
    if (dir.empty() || !std::filesystem::is_directory(dir, ec)) return names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir, ec)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
        // Turns a path back into a description name: parts/WindowShell.json below dir becomes
        // "parts/WindowShell". generic_string writes forward slashes on Windows too, as names
        // require.
        auto relative = std::filesystem::relative(entry.path(), dir, ec).replace_extension().generic_string();
        names.push_back(relative);
    }
    // Directories are walked in no particular order; sorting makes the list the same on each run.
    std::sort(names.begin(), names.end());
    return names;
}

namespace {
// A static inside a function is created at first use, so the slot is ready even for code that runs
// before main.
std::shared_ptr<ScreenLibrary>& InstalledSlot() {
    static std::shared_ptr<ScreenLibrary> library;
    return library;
}
}  // namespace

// Replaces the previous library, including the empty one Installed may have made. A reference
// taken from Installed earlier dangles afterwards unless someone else still owns that library.
void ScreenLibrary::Install(std::shared_ptr<ScreenLibrary> library) { InstalledSlot() = std::move(library); }

// Does not fail for want of a library. The substitute stays in the slot, and as it keeps its
// refusals like any other, later requests for the same screen do not repeat this message.
ScreenLibrary& ScreenLibrary::Installed() {
    auto& library = InstalledSlot();
    if (!library) {
        // Nothing installed yet (the content is loaded first): every screen stands in, and says so.
        library = std::make_shared<ScreenLibrary>([](const std::string&) -> std::optional<std::string> {
            Log::Error("no screen descriptions are installed; the content was not loaded");
            return std::nullopt;
        });
    }
    return *library;
}

// Returns the checked tree, or null with the reason in error when the caller wants it; on success
// error is left as it was. The work is done at the first request for a name and answered from the
// cache afterwards.
std::shared_ptr<const ScreenNode> ScreenLibrary::Description(const std::string& name, std::string* error) {
    auto found = mImpl->checked.find(name);
    if (found == mImpl->checked.end()) {
        Impl::Checked checked;
        json expanded;
        std::vector<std::string> stack;
        // Points into the local result so that Expand and Check can add to it without another
        // parameter. It must be reset before that result is moved into the cache. One description
        // is checked at a time for the same reason.
        mImpl->standIns = &checked.standIns;
        if (mImpl->Expand(name, nullptr, expanded, checked.error, stack)) {
            auto node = std::make_shared<ScreenNode>();
            if (mImpl->Check(expanded, "", *node, checked.error)) checked.node = std::move(node);
        }
        mImpl->standIns = nullptr;
        // Recovers the name and the window or panel id from the raw root, so the game can still
        // open and close the screen by its id. This has to happen before raws is emptied. A file
        // that did not parse leaves just the description's name.
        if (!checked.node) {
            const auto raw = mImpl->raws.find(name);
            json root = raw != mImpl->raws.end() && raw->second.document.is_object()
                            ? raw->second.document.value("root", json::object())
                            : json::object();
            if (!root.is_object()) root = json::object();
            if (!root.contains("name")) root["name"] = name;
            checked.standIn = StandIn(root, FileOf(name));
        }
        // The files were needed only to expand this one; what is built is kept checked.
        mImpl->raws.clear();
        found = mImpl->checked.emplace(name, std::move(checked)).first;
    }
    if (!found->second.node && error) *error = found->second.error;
    return found->second.node;
}

namespace {
// Walks the tree from parent to children and keeps the first occurrence of each key. Parts that
// stand in have no text of their own here.
void CollectKeys(const ScreenNode& node, std::vector<std::string>& keys) {
    if (node.text && !node.text->key.empty() && std::find(keys.begin(), keys.end(), node.text->key) == keys.end()) {
        keys.push_back(node.text->key);
    }
    for (const ScreenNode& child : node.children) CollectKeys(child, keys);
}
}  // namespace

// Loads and checks the description if need be; for a refused one the list is empty and the reason
// is dropped.
std::vector<std::string> ScreenLibrary::TextKeys(const std::string& name) {
    std::vector<std::string> keys;
    if (auto description = Description(name, nullptr)) CollectKeys(*description, keys);
    return keys;
}

namespace {

// What a whole build shares. problems is the list in the ScreenBuild being made, so faults found
// deep in the tree reach the caller without being passed back up.
struct BuildContext {
    World& world;
    std::vector<std::string>& problems;
};

// Relies on CreateNode having given the node a RectTransform; the pointer is not tested.
void ApplyRect(GameObject& node, const ScreenNode::Rect& r) {
    auto* rect = node.GetComponent<RectTransform>();
    rect->anchorMin = r.anchorMin;
    rect->anchorMax = r.anchorMax;
    rect->anchoredPosition = r.position;
    rect->sizeDelta = r.size;
    rect->pivot = r.pivot;
    rect->localScale = r.scale;
    rect->rotation = r.rotation;
}

// Copies the settings into the component through its settings base class, before it wakes, so T
// must derive from Settings. Which Settings type is used follows from the argument.
template <typename T, typename Settings>
T& Add(GameObject& node, const Settings& settings) {
    return node.AddComponentWith<T>([&](T& part) { static_cast<Settings&>(part) = settings; });
}

// What stands where a refused description (or part) would have been: a
// closable window that says the screen is unavailable, under the window or
// panel id it meant to have. A window waits hidden to be opened; anything else
// shows where the screen would have been.
GameObject& BuildStandIn(World& world, const std::string& name, const std::string& windowId, const std::string& panelId,
                         bool active, GameObject* parent) {
    GameObject& node = CreateNode(world, name, parent);
    // Fills the parent so the dimmed image covers the place the screen would have had; the frame
    // with the message then sits on top of it.
    node.GetComponent<RectTransform>()->Stretch();
    ImageSettings dimmer;
    dimmer.color = Color{0, 0, 0, 150};
    Add<Image>(node, dimmer);
    GameObject& frame = CreateNode(world, "Frame", &node);
    frame.GetComponent<RectTransform>()->sizeDelta = {900, 900};
    ImageSettings panel;
    panel.picture = "ui/panel_window";
    panel.border = screens::KitBorder(panel.picture);
    panel.type = ImageType::Sliced;
    Add<Image>(frame, panel);
    GameObject& title = CreateNode(world, "Title", &frame);
    title.GetComponent<RectTransform>()->sizeDelta = {760, 300};
    TextSettings text;
    text.text = Strings::Get("screen.unavailable");
    text.style.fontSize = 56.0f;
    text.style.color = Color{92, 52, 24, 255};
    text.style.bold = true;
    Add<Text>(title, text);
    GameObject& close = CreateNode(world, "Close", &frame);
    auto* closeRect = close.GetComponent<RectTransform>();
    closeRect->anchoredPosition = {390, -400};
    closeRect->sizeDelta = {112, 112};
    ImageSettings cross;
    cross.picture = "ui/button_close";
    Add<Image>(close, cross);
    auto& button = close.AddComponent<Button>();
    if (!panelId.empty()) {
        node.AddComponentWith<UIPlaceholderPanel>([&](UIPlaceholderPanel& p) { p.PanelId = panelId; });
        close.SetActive(false);
    } else {
        auto& window = node.AddComponentWith<UIPlaceholderWindow>([&](UIPlaceholderWindow& w) {
            w.Frame = &frame;
            w.WindowId = windowId;
        });
        // Keeps a reference to the window component on an ancestor of this button, so the button
        // must not be moved elsewhere and outlive it.
        button.AddListener([&window] { window.Close(); });
    }
    // With a window id it starts hidden whatever active says. A panel or a part without an id is
    // hidden only when the description made it inactive.
    if (!active || !windowId.empty()) node.SetActive(false);
    return node;
}

GameObject& BuildNode(const ScreenNode& described, GameObject* parent, BuildContext& context) {
    if (described.standIn) return BuildStandIn(context.world, described.name, described.window, described.panel, described.active, parent);
    GameObject& node = CreateNode(context.world, described.name, parent);
    ApplyRect(node, described.rect);
    const std::string where = described.file + ": node " + Quoted(described.path);
    // The engine's parts first, as the kit builds a node; then its children;
    // then what refers to the children, and the behaviour, which binds them.
    if (described.canvas) Add<Canvas>(node, *described.canvas);
    if (described.canvasGroup) Add<CanvasGroup>(node, *described.canvasGroup);
    if (described.image) Add<Image>(node, *described.image);
    // Not done with Add, because the words have to be fetched and put in together with the
    // settings before the component wakes.
    if (described.text) {
        node.AddComponentWith<Text>([&](Text& text) {
            static_cast<TextSettings&>(text) = described.text->settings;
            text.text = described.text->key.empty() ? std::string() : Strings::Get(described.text->key);
        });
    }
    if (described.grid) Add<GridLayout>(node, *described.grid);
    if (described.list) Add<VerticalLayout>(node, *described.list);
    if (described.toggle) Add<Toggle>(node, *described.toggle);
    if (described.button) Add<Button>(node, *described.button);
    // Depth first: a child is complete, with its behaviour bound, before the parent goes on. The
    // Find calls below depend on it, since they search nodes that must already exist.
    for (const ScreenNode& child : described.children) BuildNode(child, &node, context);
    if (described.slider) {
        auto& slider = Add<Slider>(node, described.slider->settings);
        if (!described.slider->fill.empty()) {
            GameObject* fillNode = node.Find(described.slider->fill);
            Image* fill = fillNode ? fillNode->GetComponent<Image>() : nullptr;
            // Both a wrong path and a node without an Image end up here as null. The slider is
            // kept and works without a fill; the fault is only noted.
            if (fill) {
                // Keeps a plain pointer to an image below this node, so the image must stay for as
                // long as the slider can change.
                slider.onValueChanged.push_back([fill](float v) { fill->fillAmount = v; });
            } else {
                context.problems.push_back(where + ": the slider's fill " + Quoted(described.slider->fill) +
                                           " is no image below it");
            }
        }
    }
    if (described.scroll) {
        GameObject* content = node.Find(described.scroll->content);
        if (!content)
            context.problems.push_back(where + ": the scroll view's content " + Quoted(described.scroll->content) +
                                       " is no node below it");
        // Added even when the content was not found, so other code still finds the component;
        // content is then null.
        node.AddComponentWith<ScrollRect>([&](ScrollRect& scroll) {
            static_cast<ScrollRectSettings&>(scroll) = described.scroll->settings;
            scroll.content = content;
        });
    }
    if (described.behaviour) {
        ScreenNodes nodes(node, where, described.behaviour->type, described.behaviour->settings, context.problems);
        // Null is impossible here, as ReadBehaviour refused types that are not in the table. Bind
        // runs inside this call, which is why the unread settings are asked for only afterwards.
        engine::Behaviour& behaviour = FindScreenBehaviour(described.behaviour->type)(node, nodes);
        for (const auto& unread : nodes.UnreadSettings()) {
            context.problems.push_back(where + ": " + described.behaviour->type + " has no setting " + Quoted(unread));
        }
        // The id belongs to the behaviour, not to the node, so it can be set only on a UIWindow.
        // Any other behaviour is left in place and the mismatch is reported. It is written after
        // Bind and so overrides an id set there.
        if (!described.window.empty()) {
            if (auto* window = dynamic_cast<UIWindow*>(&behaviour)) {
                window->WindowId = described.window;
            } else {
                context.problems.push_back(where + ": \"window\" " + Quoted(described.window) + ", but " +
                                           described.behaviour->type + " is no window");
            }
        }
        if (!described.panel.empty()) {
            if (auto* panel = dynamic_cast<UIPanel*>(&behaviour)) {
                panel->PanelId = described.panel;
            } else {
                context.problems.push_back(where + ": \"panel\" " + Quoted(described.panel) + ", but " +
                                           described.behaviour->type + " is no panel");
            }
        }
    }
    // Comes last, after the children and the behaviour are in place, so all of them are added
    // before the node is switched off.
    if (!described.active) node.SetActive(false);
    return node;
}

}  // namespace

ScreenBuild ScreenLibrary::Build(World& world, const std::string& name, GameObject* parent) {
    ScreenBuild result;
    std::string error;
    auto description = Description(name, &error);
    if (!description) {
        result.refused = true;
        result.problems.push_back(error);
        Log::Error("screen " + name + " refused, a stand-in takes its place: " + error);
        // Description has just made this entry, so indexing finds it and does not insert an empty
        // one.
        const json& standIn = mImpl->checked[name].standIn;
        result.root = &BuildStandIn(world, standIn["name"].get<std::string>(), standIn.value("window", ""),
                                    standIn.value("panel", ""), standIn.value("active", true), parent);
        return result;
    }
    // These were found when the description was checked and are cached with it, so each later
    // build reports them again.
    for (const auto& part : mImpl->checked[name].standIns) {
        result.problems.push_back("a part refused, a stand-in takes its place: " + part);
    }
    BuildContext context{world, result.problems};
    result.root = &BuildNode(*description, parent, context);
    // Logged in one place after building, so refused parts and faults found by BuildNode come out
    // together, in that order.
    for (const auto& problem : result.problems) Log::Error("screen " + name + ": " + problem);
    return result;
}

namespace screens {

ScreenBuild Build(World& world, const std::string& name, GameObject* parent) {
    return ScreenLibrary::Installed().Build(world, name, parent);
}

// Only reports; it returns nothing and leaves it to the caller to go on without the behaviour.
void MissingRootBehaviour(const std::string& name, const std::type_info& type) {
    Log::Error("screen " + name + ": its root carries no " + ScreenNodes::TypeName(type));
}

}  // namespace screens
