#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Math.hpp"
#include "engine/Object.hpp"
#include "engine/TextStyle.hpp"
#include "engine/ui/RectTransform.hpp"

namespace engine::ui {

// Components keep their settings in a plain struct so Instantiate can copy
// them in one assignment, whatever fields are added later.
template <typename Derived, typename Settings, typename Base = Component>
class CopyableComponent : public Base, public Settings {
public:
    std::unique_ptr<Component> Clone() const override {
        auto copy = std::make_unique<Derived>();
        static_cast<Settings&>(*copy) = static_cast<const Settings&>(*this);
        return copy;
    }
};

enum class FillMethod { Horizontal, Vertical, Radial };

// Simple stretches the whole picture over the box. Sliced keeps the picture's
// corners at their own size (one picture pixel per reference unit), stretches
// the edges along their length and the centre both ways, so a frame keeps crisp
// corners at any size. A box smaller than two borders shrinks them to fit.
enum class ImageType { Simple, Sliced };

// The 9-slice borders, in pixels of the picture.
struct SliceBorder {
    float left = 0, top = 0, right = 0, bottom = 0;
    bool Empty() const { return left <= 0 && top <= 0 && right <= 0 && bottom <= 0; }
};

struct ImageSettings {
    // An asset name below the asset directory, without extension ("ui/button_green").
    std::string picture;
    Color color{};
    float fillAmount = 1.0f;
    FillMethod fillMethod = FillMethod::Horizontal;
    // Horizontal fills from the left, vertical from the bottom, radial clockwise from the top;
    // origin flips them.
    bool fillFromEnd = false;
    bool preserveAspect = false;
    // Sliced ignores preserveAspect; with a fill below 1 the image is drawn simple.
    ImageType type = ImageType::Simple;
    SliceBorder border{};
    // Taps stop here (and reach the nearest button above) when true.
    bool raycastTarget = true;
};
class Image : public CopyableComponent<Image, ImageSettings> {};

struct TextSettings {
    std::string text;  // UTF-8
    TextStyle style{};
    bool raycastTarget = false;
};
class Text : public CopyableComponent<Text, TextSettings> {};

// Shared by everything a tap can act on.
struct SelectableSettings {
    bool interactable = true;
};

struct ButtonSettings : SelectableSettings {
    std::vector<std::function<void()>> onClick;
    // The button shrinks to this while held, as feedback under the finger.
    float pressedScale = 0.92f;
};
class Button : public CopyableComponent<Button, ButtonSettings> {
public:
    void AddListener(std::function<void()> handler) { onClick.push_back(std::move(handler)); }
    // What a completed tap does.
    void Click();
    bool pressed() const { return mPressed; }
    void SetPressed(bool pressed);

private:
    bool mPressed = false;
    Vector2 mScaleBeforePress{1, 1};
};

struct ToggleSettings : SelectableSettings {
    bool isOn = false;
    std::vector<std::function<void(bool)>> onValueChanged;
};
class Toggle : public CopyableComponent<Toggle, ToggleSettings> {
public:
    void SetIsOn(bool on);
    void Click() { SetIsOn(!isOn); }
};

struct SliderSettings : SelectableSettings {
    float minValue = 0.0f;
    float maxValue = 1.0f;
    float value = 0.0f;
    bool wholeNumbers = false;
    std::vector<std::function<void(float)>> onValueChanged;
};
class Slider : public CopyableComponent<Slider, SliderSettings> {
public:
    void SetValue(float v);
    float normalizedValue() const;
    // Moves the value to where the pointer is along the slider's width.
    void DragTo(Vector2 worldPoint);
};

// Fades a subtree and decides whether taps reach it.
struct CanvasGroupSettings {
    float alpha = 1.0f;
    bool interactable = true;
    // While set, the group's box swallows taps aimed at anything drawn below it
    // (a dialog's dimmer, the lock overlay); while clear, taps pass through the whole subtree.
    bool blocksRaycasts = true;
};
class CanvasGroup : public CopyableComponent<CanvasGroup, CanvasGroupSettings> {};

// A root of drawing and tap routing; higher sort orders draw on top.
struct CanvasSettings {
    int sortOrder = 0;
};
class Canvas : public CopyableComponent<Canvas, CanvasSettings, Behaviour> {
protected:
    // Layouts settle once per frame, after game code moved things around.
    void LateUpdate() override;
};

// The alpha a node is drawn with: the product of the groups above it.
float EffectiveAlpha(const GameObject& object);
// False when a group above turned interaction off.
bool GroupsAllowInteraction(const GameObject& object);

}  // namespace engine::ui
