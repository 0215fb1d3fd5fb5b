/*
 * Declares a self-closing notice and the manager that lends such notices out of a pool; callers
 * use the manager's static Show, and each notice reports back through JobsDone.
 */
#pragma once
#include <string>

#include "engine/Object.hpp"
#include "engine/Routine.hpp"

class ScreenNodes;

namespace engine::ui {
class Text;
}
class Pool;

// A short notice that closes itself after two seconds of real time, paused game or not.
class UIAlert : public engine::Behaviour {
public:
    void Bind(ScreenNodes& nodes);
    engine::ui::Text* AlertText = nullptr;
    void Show(const std::string& dialog);

    std::unique_ptr<engine::Component> Clone() const override;

private:
    engine::Routine Showing();
};

class UIAlertManager : public engine::Behaviour, public engine::Singleton<UIAlertManager> {
public:
    void Bind(ScreenNodes& nodes);
    UIAlert* Template = nullptr;

    static void Show(const std::string& faDialog);
    static void JobsDone(UIAlert* alert);
    static Pool* pool() { return mPool; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    // Static so that Show needs no instance; set in Awake and null again after OnDestroy.
    static inline Pool* mPool = nullptr;
};
