/*
 * Works out the largest render size from the screen at start, then renders at a share of it chosen
 * by the graphics level. GraphicInitialize() has to set mMaxResolution before it calls
 * SetGraphic(), which multiplies by it. SetGraphic() applies and saves the level first and tells
 * listeners last, so they already see the new state.
 */
#include "presentation/ResolutionManager.hpp"

#include <cmath>
#include <string>

#include "engine/Log.hpp"
#include "engine/PreferenceStore.hpp"
#include "engine/Screen.hpp"

using engine::PlayerPrefs;

namespace {

struct QualityLevel {
    int resolutionLevel;  // eighths of the capped resolution
    int enginePreset;
    ShadowType shadow;
};

// The row is picked by the enum's value, so the rows must stay in the order High, Medium, low. A
// value outside 0..2, which a stored preference can hold, gives null.
const QualityLevel* LevelOf(GraphicQuality quality) {
    static const QualityLevel kLevels[] = {
        {8, 2, ShadowType::FakeShadow2D},
        {6, 1, ShadowType::FakeShadow2D},
        {5, 0, ShadowType::NoShadow},
    };
    int index = static_cast<int>(quality);
    if (index < 0 || index > 2) return nullptr;
    return &kLevels[index];
}

}  // namespace

void ResolutionManager::GraphicInitialize() {
    float screenW = static_cast<float>(engine::Screen::width());
    float screenH = static_cast<float>(engine::Screen::height());
    // The height follows the screen's shape: 2560x1440 with a cap of 1920 becomes 1920x1080.
    if (screenW >= MaxWidthSize) {
        mMaxResolution = {MaxWidthSize, MaxWidthSize * (screenH / screenW)};
    } else {
        mMaxResolution = {screenW, screenH};
    }
    mGraphicQuality = static_cast<GraphicQuality>(PlayerPrefs::GetInt("Quality", 0));
    mManualSet = PlayerPrefs::GetInt("ManualGraphic", 0) == 1;
    SetGraphic(mGraphicQuality, false);
}

void ResolutionManager::SetGraphic(GraphicQuality quality, bool Manual) {
    mGraphicQuality = quality;
    if (const QualityLevel* level = LevelOf(quality)) {
        // Medium is six eighths, 0.75, so 1920x1080 becomes 1440x810. Fractions of a pixel are cut
        // off.
        float share = static_cast<float>(level->resolutionLevel) * 0.125f;
        int width = static_cast<int>(share * mMaxResolution.x);
        int height = static_cast<int>(share * mMaxResolution.y);
        engine::Screen::SetResolution(width, height, true);
        engine::QualitySettings::SetQualityLevel(level->enginePreset);
        mCurrentShadowType = level->shadow;
    } else {
        engine::Log::Warning("unknown graphics level " + std::to_string(static_cast<int>(quality)) +
                             "; resolution and preset left as they are");
    }
    PlayerPrefs::SetInt("Quality", static_cast<int>(quality));
    // False leaves an earlier manual choice standing, so applying the stored level at start does
    // not erase it.
    if (Manual) {
        mManualSet = true;
        PlayerPrefs::SetInt("ManualGraphic", 1);
    }
    PlayerPrefs::Save();
    OnGraphicChanged.Invoke(quality);
}

// Steps from real to fake to none and back to real. The choice is not saved, and the next known
// level given to SetGraphic() replaces it.
void ResolutionManager::ChangeShadowType() {
    switch (mCurrentShadowType) {
        case ShadowType::RealShadow: mCurrentShadowType = ShadowType::FakeShadow2D; break;
        case ShadowType::FakeShadow2D: mCurrentShadowType = ShadowType::NoShadow; break;
        case ShadowType::NoShadow: mCurrentShadowType = ShadowType::RealShadow; break;
    }
}

void ResolutionManager::ResetStaticState() {
    mManualSet = false;
    mMaxResolution = {};
    mCurrentShadowType = ShadowType::FakeShadow2D;
    mGraphicQuality = GraphicQuality::High;
}
