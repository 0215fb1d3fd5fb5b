#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/Object.hpp"
#include "engine/World.hpp"
#include "engine/ui/Components.hpp"

// Screens as data. A window, a panel or a layer of the interface is described
// in content/screens/<Name>.json (the schema is in docs/SCREENS.md): a tree of
// nodes with their rectangles, pictures, texts by string key, buttons, toggles,
// sliders, groups and layouts, the behaviour each node carries and the
// settings it takes. A node can instantiate another description (a part, like
// a prefab) with parameters and overrides. The loader builds a description on
// the UI kit and lets each behaviour bind its fields by node path (see
// ScreenNodes). A description that breaks a rule is refused with a message
// naming the file and the node; the game logs it and builds a labelled
// stand-in instead, so one bad file never stops the game.

namespace screens {
// The 9-slice borders of a UI kit picture (docs/ASSETS.md); empty for the
// pictures drawn whole. A picture that has them is drawn sliced unless its
// description says otherwise.
engine::ui::SliceBorder KitBorder(std::string_view picture);
}  // namespace screens

struct ScreenNode;

// What building a description made, and what went wrong on the way.
struct ScreenBuild {
    engine::GameObject* root = nullptr;
    // The description was refused: root is the labelled stand-in.
    bool refused = false;
    // Why it was refused, and every binding that did not resolve (all logged as errors).
    std::vector<std::string> problems;

    template <typename T>
    T* Get() const {
        return root ? root->GetComponent<T>() : nullptr;
    }
};

class ScreenLibrary {
public:
    // The text of a description by name ("LossWindow", "parts/WindowShell"); nothing when there is none.
    using Source = std::function<std::optional<std::string>(const std::string& name)>;
    // Whether a picture name (as in docs/ASSETS.md) exists.
    using PictureCheck = std::function<bool(const std::string& picture)>;

    // Anything larger is not a screen description.
    static constexpr std::uintmax_t kLargestFile = 1024u * 1024u;
    // Parts within parts, deeper than this, are taken for a loop.
    static constexpr int kDeepestNesting = 16;

    explicit ScreenLibrary(Source source, PictureCheck pictureExists = {});
    ~ScreenLibrary();
    // Descriptions under dir, <dir>/<name>.json.
    static std::shared_ptr<ScreenLibrary> FromDirectory(const std::filesystem::path& dir,
                                                        PictureCheck pictureExists = {});
    // A picture exists when <assetDir>/<name>.png does.
    static PictureCheck PicturesIn(const std::filesystem::path& assetDir);

    // The library screens are built from (loading the content installs the
    // game's content/screens; before that, there is none and every screen stands in).
    static void Install(std::shared_ptr<ScreenLibrary> library);
    static ScreenLibrary& Installed();

    // From now on a picture must pass the check (the game checks them against
    // its asset directory); descriptions read before are read again.
    void SetPictureCheck(PictureCheck pictureExists);

    // Builds the description under parent (a root when null). A refused
    // description builds a labelled stand-in in its place.
    ScreenBuild Build(engine::World& world, const std::string& name, engine::GameObject* parent = nullptr);
    // The description, read, expanded and checked (kept for the next call);
    // null, with the reason, when it is refused.
    std::shared_ptr<const ScreenNode> Description(const std::string& name, std::string* error);
    // The string keys its texts name, its parts' included; empty when it is refused.
    std::vector<std::string> TextKeys(const std::string& name);
    // Every description of the library's directory, by name, sorted; empty for other sources.
    std::vector<std::string> Names() const;

private:
    struct Impl;
    std::unique_ptr<Impl> mImpl;
};

namespace screens {
// Builds a description of the installed library (see ScreenLibrary::Build).
ScreenBuild Build(engine::World& world, const std::string& name, engine::GameObject* parent = nullptr);
void MissingRootBehaviour(const std::string& name, const std::type_info& type);
// The same, handing back the behaviour T its root carries (null, logged, when it has none).
template <typename T>
T* BuildWith(engine::World& world, const std::string& name, engine::GameObject* parent = nullptr) {
    ScreenBuild built = Build(world, name, parent);
    T* behaviour = built.Get<T>();
    if (!behaviour) MissingRootBehaviour(name, typeid(T));
    return behaviour;
}
}  // namespace screens
