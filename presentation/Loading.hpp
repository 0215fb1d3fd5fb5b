#pragma once
#include <memory>
#include <string>

#include "engine/Object.hpp"
#include "engine/Routine.hpp"
#include "engine/Singleton.hpp"
#include "engine/World.hpp"

class ScreenNodes;

namespace engine::ui {
class CanvasGroup;
class Text;
}  // namespace engine::ui

enum class LoadingType { Loading = 0, Connecting = 1 };

// The full-screen cover while something slow runs (a purchase, a scene load).
// It takes every tap while it is wanted, so nothing starts twice underneath.
class Loading : public engine::Behaviour, public engine::Singleton<Loading> {
public:
    void Bind(ScreenNodes& nodes);
    // The captions are written with the Arabic yeh, as the game always has.
    static const std::string& Caption(LoadingType type);

    engine::ui::Text* LoadingText = nullptr;

    void Show(LoadingType type, std::shared_ptr<engine::SceneLoad> operation);
    void DoNotShow() { mActived = false; }

    bool Actived() const { return mActived; }
    // Callers that end the wait themselves (the purchase manager) clear it here.
    void SetActived(bool actived) { mActived = actived; }
    float alpha() const;
    bool takesTouches() const;

private:
    void TakeGroup();
    engine::Routine Showing(std::shared_ptr<engine::SceneLoad> operation);

    bool mActived = false;
    engine::ui::CanvasGroup* mCanvasGroup = nullptr;
};
