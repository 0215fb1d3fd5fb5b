#include "ui/UIManager.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/GameManager.hpp"
#include "engine/Log.hpp"
#include "engine/ui/Animator.hpp"
#include "engine/ui/Components.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiTree.hpp"
#include "presentation/Scenes.hpp"
#include "ui/GUIManager.hpp"
#include "ui/ScreenNodes.hpp"
#include "ui/Choreography.hpp"

using engine::Log;

void UIManager::Awake() {
    // Subscribed as it wakes: GameManager raises the event on its first frame,
    // and the bar must not pass 0.6 before that has been seen.
    mGameStarted = GameManager::OnGameStarted.Subscribe([this] { IsStarted = true; });
}

void UIManager::Start() { StartRoutine(LoadingScreen()); }

float UIManager::Bar() const { return loadingSlider ? loadingSlider->value : 0.0f; }

void UIManager::SetBar(float value) {
    if (loadingSlider) loadingSlider->SetValue(std::clamp(value, 0.0f, 1.0f));
}

engine::Routine UIManager::LoadingScreen() {
    Log::Debug("update prompt not followed: no VersionControler in the world");
    if (loadingSlider) mSliderGroup = loadingSlider->gameObject().GetComponent<engine::ui::CanvasGroup>();
    if (VersionText) VersionText->text = "Ver " + Version;
    SetBar(0.0f);
    while (Bar() < kBarBeforeStart - 1e-4f) {
        SetBar(Bar() + 0.01f);
        co_await engine::NextFrame{};
    }
    while (!IsStarted) co_await engine::NextFrame{};
    auto load = SceneExtention::Load(Scenes::Game, true, false);
    while (load && !load->isDone) {
        // The bar keeps creeping while the play scene builds, short of full.
        SetBar(std::min(0.99f, Bar() + 0.01f));
        co_await engine::NextFrame{};
    }
    SetBar(1.0f);
    if (CloudAnimator) CloudAnimator->SetTrigger("Out");
    // The start-up backdrop goes with the bar, so the menu is already uncovered
    // when it takes the logo: the logo never sinks behind the backdrop.
    auto* backdrop = Login ? Login->GetComponent<engine::ui::Image>() : nullptr;
    const auto backdropAlpha = static_cast<float>(backdrop ? backdrop->color.a : 0);
    auto* logoImage = Logo ? Logo->GetComponent<engine::ui::Image>() : nullptr;
    const std::uint8_t logoAlpha = logoImage ? logoImage->color.a : 255;
    while (mSliderGroup && mSliderGroup->alpha > 0.0f) {
        mSliderGroup->alpha = std::max(0.0f, mSliderGroup->alpha - 0.1f);
        if (mSliderGroup->alpha < 1e-4f) mSliderGroup->alpha = 0.0f;
        if (backdrop) backdrop->color.a = static_cast<std::uint8_t>(std::lround(backdropAlpha * mSliderGroup->alpha));
        // Going straight into a level, the logo goes to a hidden menu: let it fade
        // with the backdrop rather than vanish in one frame.
        auto* gui = GUIManager::Instance();
        if (logoImage && gui && gui->CurrentPanel() != Panels::Menu) {
            logoImage->color.a = static_cast<std::uint8_t>(std::lround(logoAlpha * mSliderGroup->alpha));
        }
        co_await engine::NextFrame{};
    }
    if (backdrop) backdrop->color.a = 0;
    if (VersionText) VersionText->gameObject().SetActive(false);
    if (auto* gui = GUIManager::Instance(); gui && Logo) {
        auto* rect = Logo->GetComponent<engine::ui::RectTransform>();
        gui->GetLogo(Logo, rect ? rect->anchoredPosition : engine::Vector2{}, rect ? rect->sizeDelta : engine::Vector2{});
        // The menu shows it whole whenever it opens.
        if (logoImage) logoImage->color.a = logoAlpha;
    } else {
        Log::Warning("no GUIManager took the start-up logo");
    }
    co_await engine::WaitForSeconds(1.0);
    if (Login) Login->SetActive(false);
    mLoadingDone = true;
}

UIDialogBox* UIManager::CreateDialogBox(DialogType type, const std::string& faDialog,
                                        std::function<void()> okClickAction, std::function<void()> noAction) {
    if (!DialogManager) {
        Log::Error("dialog \"" + faDialog + "\" not shown: no dialog box manager");
        return nullptr;
    }
    return DialogManager->Show(type, faDialog, std::move(okClickAction), std::move(noAction));
}

void UIManager::OpenUpdateWindow() {
    if (!mUpdateWindow) {
        Log::Warning("update window not opened: it is missing under the UI manager");
        return;
    }
    mUpdateWindow->Open();
}

void UIManager::Bind(ScreenNodes& nodes) {
    loadingSlider = nodes.Get<engine::ui::Slider>("Login/LoadingBar");
    VersionText = nodes.Get<engine::ui::Text>("Login/Version");
    DialogManager = nodes.Get<UIDialogBoxManager>("Dialogs");
    Login = nodes.Node("Login");
    Logo = nodes.Node("Login/Logo");
    CloudAnimator = nodes.Animate("Login/Clouds", choreography::CloudsOut());
    mUpdateWindow = nodes.Get<UIWindow>("UpdateWindow");
}
