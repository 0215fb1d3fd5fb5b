/*
 * Shows one house ad full screen from Generate until a tap on the banner or the close control
 * hides it. Generate stores the ad, fits its pictures to the 1080 x 1920 layout and starts two
 * routines, one pulsing the download button and one revealing the close control after a delay.
 * Shown() needs both a stored ad and an active object, and Pulsing lasts only as long as it holds.
 * Hide stops both routines and drops the ad.
 */
#include "ads/UIBrimoxInterstialBanner.hpp"

#include "engine/Log.hpp"
#include "engine/Pictures.hpp"
#include "engine/Time.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiTree.hpp"
#include "ui/ScreenNodes.hpp"

using engine::GameObject;
using engine::Vector2;
using namespace engine::ui;

namespace {
// The screen is laid out in the game's reference space.
constexpr int kW = 1080;
constexpr int kH = 1920;
RectTransform& RectOf(GameObject& node) { return *node.GetComponent<RectTransform>(); }
}  // namespace

// Fits the picture inside the screen at its own proportions, rounding down to whole pixels. On
// 1080 x 1920 an 800 x 600 picture would be 2560 wide at full height, so it is held to the width
// and becomes 1080 x 810; a 500 x 1000 one becomes 960 x 1920. Without a valid size the whole
// screen is used.
Vector2 UIBrimoxInterstialBanner::BannerSize(int W, int H, int w, int h) {
    if (w <= 0 || h <= 0) return {static_cast<float>(W), static_cast<float>(H)};
    if (static_cast<double>(w) * H / h > W) return {static_cast<float>(W), static_cast<float>(h * W / w)};
    return {static_cast<float>(w * H / h), static_cast<float>(H)};
}

// The picture is shrunk to at most half the width, or a third in landscape, and is not enlarged:
// 720 x 200 on a 1080 wide portrait screen becomes 540 x 150. A missing picture gives a zero size.
Vector2 UIBrimoxInterstialBanner::ButtonSize(int W, int H, int bw, int bh) {
    const bool landscape = H > 0 && static_cast<float>(W) / static_cast<float>(H) > 1.0f;
    const int widest = landscape ? W / 3 : W / 2;
    if (bw <= 0 || bh <= 0) return {0, 0};
    if (widest < bw) return {static_cast<float>(widest), static_cast<float>(widest) * bh / bw};
    return {static_cast<float>(bw), static_cast<float>(bh)};
}

// A twentieth of the longer side, so 96 on 1080 x 1920.
float UIBrimoxInterstialBanner::CloseSide(int W, int H) { return static_cast<float>(W > H ? W : H) / 20.0f; }

void UIBrimoxInterstialBanner::Bind(ScreenNodes& nodes) {
    mCanvas = &nodes.node();
    mFrameRect = nodes.Node("Frame");
    mBanner = nodes.Node("Frame/Banner");
    mClosButton = nodes.Node("Frame/Banner/Close");
    mDownloadButton = nodes.Node("Frame/Banner/DownloadButton");
    nodes.OnClick("Frame/Banner", [this] { OnClick(); });
    nodes.OnClick("Frame/Banner/Close", [this] { Hide(); });
}

void UIBrimoxInterstialBanner::Generate(const InterstialBannerInfo& info) {
    if (!mBanner || !mClosButton || !mDownloadButton) {
        engine::Log::Error("house interstitial not shown: its screen did not build");
        return;
    }
    // The ad is stored and the object activated before the routines start, since Pulsing ends as
    // soon as Shown() is false.
    mBannerInfo = info;
    mClosButton->SetActive(false);
    gameObject().SetActive(true);
    gameObject().SetAsLastSibling();
    const int bw = info.Banner ? info.Banner->width() : 0, bh = info.Banner ? info.Banner->height() : 0;
    const int dw = info.Button ? info.Button->width() : 0, dh = info.Button ? info.Button->height() : 0;
    mBanner->GetComponent<Image>()->picture = info.Banner ? info.Banner->name() : std::string();
    mDownloadButton->GetComponent<Image>()->picture = info.Button ? info.Button->name() : std::string();

    auto& banner = RectOf(*mBanner);
    banner.anchoredPosition = {0, 0};
    banner.sizeDelta = BannerSize(kW, kH, bw, bh);
    auto& button = RectOf(*mDownloadButton);
    button.sizeDelta = ButtonSize(kW, kH, dw, dh);
    // A fifth of the banner's height above its bottom edge (y runs down).
    button.anchoredPosition = {0, -banner.sizeDelta.y / 5.0f};
    const float side = CloseSide(kW, kH);
    auto& close = RectOf(*mClosButton);
    close.sizeDelta = {side, side};
    // In the banner's top right corner.
    close.anchoredPosition = {-side / 2.0f, side / 2.0f};

    // A new showing over an old one restarts the delay; an earlier Revealing left running would
    // bring the close control up too soon.
    StopRoutine(mPulse);
    StopRoutine(mReveal);
    mPulse = StartRoutine(Pulsing());
    mReveal = StartRoutine(Revealing());
}

bool UIBrimoxInterstialBanner::Shown() const { return mBannerInfo.has_value() && gameObject().activeSelf(); }

engine::Routine UIBrimoxInterstialBanner::Revealing() {
    co_await engine::WaitForSeconds(kRevealCloseAfter);
    RevealCloseButton();
}

void UIBrimoxInterstialBanner::RevealCloseButton() {
    if (mClosButton) mClosButton->SetActive(true);
}

engine::Routine UIBrimoxInterstialBanner::Pulsing() {
    auto& scale = RectOf(*mDownloadButton).localScale;
    // Two beats every 1.25 s while the screen is up.
    constexpr struct {
        float scale;
        float wait;
    } kBeats[] = {{1.0f, 0.3f}, {1.05f, 0.05f}, {1.0f, 0.15f}, {1.05f, 0.05f}, {1.0f, 0.7f}};
    // Shown() is tested once per 1.25 s pass; Hide does not wait for that and stops the routine
    // itself.
    while (Shown()) {
        for (const auto& beat : kBeats) {
            scale = {beat.scale, beat.scale};
            co_await engine::WaitForSeconds(beat.wait);
        }
        scale = {1.0f, 1.0f};
    }
}

void UIBrimoxInterstialBanner::OnClick() {
    if (!mBannerInfo) return;
    // The click removes the banner from the pool; keep a copy to finish with.
    InterstialBannerInfo info = *mBannerInfo;
    info.OnClick();
    Hide();
}

void UIBrimoxInterstialBanner::Hide() {
    StopRoutine(mPulse);
    StopRoutine(mReveal);
    mPulse = mReveal = 0;
    // The pictures of a hidden banner are not held here.
    mBannerInfo.reset();
    gameObject().SetActive(false);
}

void UIBrimoxInterstialBanner::OnDestroy() { mBannerInfo.reset(); }
