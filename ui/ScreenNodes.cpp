/*
 * Looks up the nodes, components and settings that one behaviour asks for while it binds to a
 * screen description, and turns failed lookups into readable lines in a problem list owned by the
 * caller. Node lookups go through FindNode, and the reporting ones add a Report when nothing is
 * there. Settings go through Read, which notes the name as asked for, and each overload then
 * accepts one kind of value or calls ReportSetting. UnreadSettings compares those notes with what
 * was given, so it means something only after the behaviour has bound. A failure yields null or
 * false and does not stop the binding, so one pass can gather several problems.
 */
#include "ui/ScreenNodes.hpp"

#include <cxxabi.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/ui/Components.hpp"
#include "ui/ScreenLoader.hpp"

using engine::GameObject;

// The node and the problem list are held by reference and must outlive this object; the strings
// and settings are moved in and owned here.
ScreenNodes::ScreenNodes(GameObject& node, std::string where, std::string behaviour, Settings settings,
                         std::vector<std::string>& problems)
    : mNode(node),
      mWhere(std::move(where)),
      mBehaviour(std::move(behaviour)),
      mSettings(std::move(settings)),
      mProblems(problems) {}

bool ParseScreenColor(std::string_view text, engine::Color& color) {
    // Three or four digit pairs after the #, which keeps text[i + 1] below within range. "#FF8000"
    // gives 255, 128, 0 and keeps the preset alpha of 255.
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    std::uint8_t parts[4] = {0, 0, 0, 255};
    for (std::size_t i = 1, p = 0; i < text.size(); i += 2, ++p) {
        const int high = digit(text[i]);
        const int low = digit(text[i + 1]);
        if (high < 0 || low < 0) return false;
        parts[p] = static_cast<std::uint8_t>(high * 16 + low);
    }
    // Written only once every pair has parsed, so a refused text leaves the caller's colour alone.
    color = {parts[0], parts[1], parts[2], parts[3]};
    return true;
}

std::string ScreenNodes::TypeName(const std::type_info& type) {
    int status = 0;
    char* readable = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && readable ? readable : type.name();
    // The demangler allocates its result with malloc, so it is freed here, after the copy; free
    // accepts the null of a failed call.
    std::free(readable);
    // The engine's parts are known by their own names in descriptions.
    if (name.rfind("engine::ui::", 0) == 0) name.erase(0, 12);
    return name;
}

GameObject* ScreenNodes::FindNode(std::string_view path) const {
    if (path.empty()) return &mNode;
    return mNode.Find(std::string(path));
}

GameObject* ScreenNodes::Node(std::string_view path) {
    GameObject* found = FindNode(path);
    if (!found) Report(path, "is missing");
    return found;
}

// The argument what has to complete a sentence: for a missing node the line ends in binds
// "Frame/Next", which is missing.
void ScreenNodes::Report(std::string_view path, const std::string& what) {
    std::string message = mWhere;
    message.append(": ").append(mBehaviour).append(" binds ");
    if (path.empty()) {
        message.append("its own node");
    } else {
        message.append("\"").append(path).append("\"");
    }
    message.append(", which ").append(what);
    mProblems.push_back(std::move(message));
}

void ScreenNodes::OnClick(std::string_view path, std::function<void()> handler) {
    // Get has already reported a missing node or button, so here the handler is just dropped.
    if (auto* button = Get<engine::ui::Button>(path)) button->AddListener(std::move(handler));
}

void ScreenNodes::OnToggle(std::string_view path, std::function<void(bool)> handler) {
    if (auto* toggle = Get<engine::ui::Toggle>(path)) toggle->onValueChanged.push_back(std::move(handler));
}

engine::ui::Animator* ScreenNodes::Animate(std::string_view path, const engine::ui::AnimatorSettings& settings) {
    GameObject* at = Node(path);
    return at ? &Animate(*at, settings) : nullptr;
}

engine::ui::Animator& ScreenNodes::Animate(GameObject& node, const engine::ui::AnimatorSettings& settings) {
    return node.AddComponentWith<engine::ui::Animator>(
        [&](engine::ui::Animator& a) { static_cast<engine::ui::AnimatorSettings&>(a) = settings; });
}

std::function<GameObject*(GameObject& parent)> ScreenNodes::Prefab(const std::string& name) {
    std::string why;
    // A refused part gives an empty function. Calling one throws std::bad_function_call, so a
    // caller has to test it first.
    if (!ScreenLibrary::Installed().Description(name, &why)) {
        mProblems.push_back(mWhere + ": " + mBehaviour + " builds the part " + name + ", which is refused: " + why);
        return {};
    }
    // The name is captured by value because the function may be called long after this call and
    // its argument are gone.
    return [name](GameObject& parent) { return screens::Build(parent.world(), name, &parent).root; };
}

const ScreenNodes::Value* ScreenNodes::Read(std::string_view name) {
    auto found = mSettings.find(name);
    if (found == mSettings.end()) return nullptr;
    // Noted before the type is checked, so a setting of the wrong type is reported as that and not
    // listed as unread as well.
    if (std::find(mRead.begin(), mRead.end(), name) == mRead.end()) mRead.emplace_back(name);
    return &found->second;
}

void ScreenNodes::ReportSetting(std::string_view name, const std::string& what) {
    mProblems.push_back(mWhere + ": setting " + std::string(name) + " of " + mBehaviour + " " + what);
}

bool ScreenNodes::Setting(std::string_view name, bool& value) {
    const Value* v = Read(name);
    if (!v) return false;
    if (const bool* b = std::get_if<bool>(v)) {
        value = *b;
        return true;
    }
    ReportSetting(name, "must be true or false");
    return false;
}

bool ScreenNodes::Setting(std::string_view name, int& value) {
    const Value* v = Read(name);
    if (!v) return false;
    // 3.0 is taken as 3 and 2.5 is refused. The limit keeps the cast within int and also refuses
    // infinity, which equals its own floor; NaN fails the first comparison.
    if (const double* d = std::get_if<double>(v); d && std::floor(*d) == *d && std::fabs(*d) < 1e9) {
        value = static_cast<int>(*d);
        return true;
    }
    ReportSetting(name, "must be a whole number");
    return false;
}

bool ScreenNodes::Setting(std::string_view name, float& value) {
    const Value* v = Read(name);
    if (!v) return false;
    if (const double* d = std::get_if<double>(v)) {
        value = static_cast<float>(*d);
        return true;
    }
    ReportSetting(name, "must be a number");
    return false;
}

bool ScreenNodes::Setting(std::string_view name, std::string& value) {
    const Value* v = Read(name);
    if (!v) return false;
    if (const std::string* s = std::get_if<std::string>(v)) {
        value = *s;
        return true;
    }
    ReportSetting(name, "must be a text");
    return false;
}

bool ScreenNodes::Setting(std::string_view name, engine::Vector2& value) {
    const Value* v = Read(name);
    if (!v) return false;
    // A list of another length is refused, not padded or cut.
    if (const auto* pair = std::get_if<std::vector<double>>(v); pair && pair->size() == 2) {
        value = {static_cast<float>((*pair)[0]), static_cast<float>((*pair)[1])};
        return true;
    }
    ReportSetting(name, "must be a pair of numbers [x, y]");
    return false;
}

bool ScreenNodes::Setting(std::string_view name, engine::Color& value) {
    const Value* v = Read(name);
    if (!v) return false;
    const std::string* s = std::get_if<std::string>(v);
    engine::Color parsed;
    if (s && ParseScreenColor(*s, parsed)) {
        value = parsed;
        return true;
    }
    ReportSetting(name, "must be a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
    return false;
}

std::vector<std::string> ScreenNodes::UnreadSettings() const {
    std::vector<std::string> unread;
    for (const auto& [name, value] : mSettings) {
        if (std::find(mRead.begin(), mRead.end(), name) == mRead.end()) unread.push_back(name);
    }
    return unread;
}
