#pragma once
#include <optional>

#include "ads/InterstialBannerInfo.hpp"
#include "engine/Math.hpp"
#include "engine/Object.hpp"

class ScreenNodes;

namespace engine::ui {
class Image;
}

// The full-screen house interstitial: the banner picture over a dimmed frame,
// its download button beating twice every 1.25 s, and a close control that
// appears one second after each showing.
class UIBrimoxInterstialBanner : public engine::Behaviour {
public:
    void Bind(ScreenNodes& nodes);
    static constexpr float kRevealCloseAfter = 1.0f;

    void Generate(const InterstialBannerInfo& info);
    void OnClick();
    void Hide();
    void RevealCloseButton();
    bool Shown() const;

    engine::GameObject* mCanvas = nullptr;
    engine::GameObject* mFrameRect = nullptr;
    engine::GameObject* mBanner = nullptr;
    engine::GameObject* mDownloadButton = nullptr;
    engine::GameObject* mClosButton = nullptr;

    // The sizes, in whole pixels of a W x H screen.
    static engine::Vector2 BannerSize(int W, int H, int w, int h);
    static engine::Vector2 ButtonSize(int W, int H, int bw, int bh);
    static float CloseSide(int W, int H);

protected:
    void OnDestroy() override;

private:
    engine::Routine Pulsing();
    engine::Routine Revealing();

    std::optional<InterstialBannerInfo> mBannerInfo;
    engine::RoutineId mPulse = 0;
    engine::RoutineId mReveal = 0;
};
