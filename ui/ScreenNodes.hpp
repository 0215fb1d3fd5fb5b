#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <variant>
#include <vector>

#include "engine/Math.hpp"
#include "engine/Object.hpp"
#include "engine/TextStyle.hpp"
#include "engine/ui/Animator.hpp"
#include "engine/ui/UiTree.hpp"

// What a behaviour sees of the screen description it was named in: the nodes
// below its own by path, the handlers it connects to their buttons, and the
// settings the description gave it. A behaviour binds its scene settings in
//
//     void Bind(ScreenNodes& nodes);
//
// which the loader calls before the behaviour wakes, once everything below its
// node is built (behaviours below it are bound already). Paths are relative to
// the behaviour's node ("Frame/Next"; "" is the node itself). Every path that
// does not resolve, every part of the wrong kind and every setting of the wrong
// type is reported, with the file and node it is in; the screens test asserts
// there are none.
class ScreenNodes {
public:
    // A setting as the description writes it.
    using Value = std::variant<bool, double, std::string, std::vector<double>>;
    using Settings = std::map<std::string, Value, std::less<>>;

    ScreenNodes(engine::GameObject& node, std::string where, std::string behaviour, Settings settings,
                std::vector<std::string>& problems);

    engine::World& world() const { return mNode.world(); }
    engine::GameObject& node() const { return mNode; }

    // The node at path; null, reported, when there is none.
    engine::GameObject* Node(std::string_view path);
    // The same without a report, for parts a description may leave out.
    engine::GameObject* FindNode(std::string_view path) const;

    // The component or behaviour T on the node at path; null, reported, when
    // the node is missing or has none.
    template <typename T>
    T* Get(std::string_view path) {
        engine::GameObject* at = Node(path);
        if (!at) return nullptr;
        if (auto* found = at->GetComponent<T>()) return found;
        Report(path, "has no " + TypeName(typeid(T)));
        return nullptr;
    }
    template <typename T>
    T* Find(std::string_view path) const {
        engine::GameObject* at = FindNode(path);
        return at ? at->GetComponent<T>() : nullptr;
    }
    // Every T at or below path, in tree order; reported when there is none.
    template <typename T>
    std::vector<T*> All(std::string_view path) {
        std::vector<T*> found;
        if (engine::GameObject* at = Node(path)) engine::ui::FindAllInChildren(*at, found);
        if (found.empty() && FindNode(path)) Report(path, "holds no " + TypeName(typeid(T)));
        return found;
    }

    // Runs handler when the button at path is tapped (after the handlers bound
    // before it, so a game button's click sound comes first).
    void OnClick(std::string_view path, std::function<void()> handler);
    void OnToggle(std::string_view path, std::function<void(bool)> handler);
    // Builds the description name (a part) under a parent whenever called, for
    // views a behaviour makes as it needs them. Reported now, and empty, when the
    // description is refused.
    std::function<engine::GameObject*(engine::GameObject& parent)> Prefab(const std::string& name);
    // Choreography is code: an animator with these states on the node at path.
    engine::ui::Animator* Animate(std::string_view path, const engine::ui::AnimatorSettings& settings);
    static engine::ui::Animator& Animate(engine::GameObject& node, const engine::ui::AnimatorSettings& settings);

    // The behaviour's setting called name, when the description gives one;
    // false (value untouched) when it does not. A value of the wrong type is
    // reported and leaves the field as it was.
    bool Setting(std::string_view name, bool& value);
    bool Setting(std::string_view name, int& value);
    bool Setting(std::string_view name, float& value);
    bool Setting(std::string_view name, std::string& value);
    bool Setting(std::string_view name, engine::Vector2& value);
    // "#RRGGBB" or "#RRGGBBAA".
    bool Setting(std::string_view name, engine::Color& value);
    // An enumerator written by its name.
    template <typename E>
    bool Setting(std::string_view name, E& value, std::initializer_list<std::pair<std::string_view, E>> names) {
        std::string written;
        if (!Setting(name, written)) return false;
        for (const auto& [label, e] : names) {
            if (label == written) {
                value = e;
                return true;
            }
        }
        std::string known;
        for (const auto& entry : names) known += (known.empty() ? "" : ", ") + std::string(entry.first);
        ReportSetting(name, "is \"" + written + "\", not one of " + known);
        return false;
    }

    void Report(std::string_view path, const std::string& what);
    // Settings the behaviour never asked for: misspelt, or meant for another behaviour.
    std::vector<std::string> UnreadSettings() const;

    static std::string TypeName(const std::type_info& type);

private:
    const Value* Read(std::string_view name);
    void ReportSetting(std::string_view name, const std::string& what);

    engine::GameObject& mNode;
    std::string mWhere;
    std::string mBehaviour;
    Settings mSettings;
    std::vector<std::string> mRead;
    std::vector<std::string>& mProblems;
};

// "#RRGGBB" (opaque) or "#RRGGBBAA", as descriptions write colours.
bool ParseScreenColor(std::string_view text, engine::Color& color);
