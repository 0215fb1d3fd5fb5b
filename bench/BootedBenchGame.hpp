#pragma once
#include <functional>
#include <memory>
#include <string>

#include "app/GameRoot.hpp"
#include "engine/Clock.hpp"
#include "engine/Log.hpp"
#include "engine/MemoryPreferenceStore.hpp"
#include "engine/PreferenceStore.hpp"
#include "platform/sdl/Offscreen.hpp"
#include "platform/sdl/text/SdlTextDrawer.hpp"
#include "ui/GUIManager.hpp"
#include "ui/UIManager.hpp"

// The real game over an in-memory store on a later launch at some unlocked
// level, stepped past the start-up screen into the play scene, and the
// software target that draws it at 1080 x 1920 with the generated art and the
// Farsi text drawer. error() says why a bench cannot go on; empty when it can.
class BootedBenchGame {
public:
    // saved: more of the store to set before the game starts.
    explicit BootedBenchGame(int unlocked, const std::function<void()>& saved = {}) {
        engine::Log::SetStderrThreshold(engine::LogLevel::Error);
        engine::PlayerPrefs::Install(std::make_unique<engine::MemoryPreferenceStore>());
        engine::PlayerPrefs::SetInt("play", 4);
        engine::PlayerPrefs::SetInt("unlock", unlocked);
        if (saved) saved();
        mRoot = std::make_unique<GameRoot>(mClock, mWall);
        if (!mRoot->LoadContent(GameRoot::DefaultContentDirectory())) {
            mError = mRoot->contentError();
            return;
        }
        mRoot->Boot();
        for (int i = 0; i < 900 && !(UIManager::Instance() && UIManager::Instance()->loadingDone()); ++i) Step();
        if (!GUIManager::Instance()) {
            mError = "the play scene never opened";
            return;
        }
        mTarget = platform::sdl::OffscreenTarget::Create(1080, 1920, DORANIK_ASSET_DIR, mError);
        if (mTarget) mTarget->ui().SetTextDrawer(&mFarsi);
    }
    ~BootedBenchGame() {
        mTarget.reset();
        mRoot.reset();
        engine::PlayerPrefs::Uninstall();
    }
    BootedBenchGame(const BootedBenchGame&) = delete;
    BootedBenchGame& operator=(const BootedBenchGame&) = delete;

    const std::string& error() const { return mError; }
    engine::World& world() { return mRoot->world(); }
    // One frame of 1/60 s.
    void Step() {
        mClock.Advance(1.0 / 60.0);
        mRoot->world().Step();
    }
    platform::sdl::UiRenderer::Stats Render() { return mTarget->Render(mRoot->world()); }

private:
    engine::ManualClockSource mClock;
    engine::ManualWallClock mWall;
    std::unique_ptr<GameRoot> mRoot;
    platform::sdl::text::SdlTextDrawer mFarsi;
    std::unique_ptr<platform::sdl::OffscreenTarget> mTarget;
    std::string mError;
};
