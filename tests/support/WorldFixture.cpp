/*
 * Gives each test a world of its own and puts process-wide state back to a known start.
 * ResetGlobals runs before the world is built and again after it is gone, so nothing registered by
 * one test reaches the next. Time moves only when a test steps: the manual clock advances, then
 * the world runs one frame. The game's texts and screens are read once per run and installed again
 * at each reset.
 */
#include "tests/support/WorldFixture.hpp"

#include <fstream>
#include <iterator>

#include "ads/AdManagerExtentions.hpp"
#include "ads/ShowContentAndAdsManager.hpp"
#include "app/GameRoot.hpp"

#include "engine/Application.hpp"
#include "engine/Audio.hpp"
#include "engine/Event.hpp"
#include "engine/Input.hpp"
#include "engine/Screen.hpp"
#include "engine/Random.hpp"
#include "engine/Singleton.hpp"
#include "engine/UrlOpener.hpp"
#include "engine/ui/EventSystem.hpp"
#include "persistence/DataStore.hpp"
#include "ui/ScreenLoader.hpp"
#include "ui/Strings.hpp"

namespace testsupport {

// The sink holds `this`, so the capture must stay where it was built. mLines is declared before
// mToken, so the list exists before the first line can arrive and outlives the token.
LogCapture::LogCapture()
    : mToken(engine::Log::AddSink([this](engine::LogLevel level, std::string_view text) {
          mLines.push_back({level, std::string(text)});
      })) {}

bool LogCapture::Contains(std::string_view fragment) const {
    for (auto& line : mLines) {
        if (line.text.find(fragment) != std::string::npos) return true;
    }
    return false;
}

bool LogCapture::Contains(engine::LogLevel level, std::string_view fragment) const {
    for (auto& line : mLines) {
        if (line.level == level && line.text.find(fragment) != std::string::npos) return true;
    }
    return false;
}

// Counts exactly this level: errors are not included in a count of warnings.
std::size_t LogCapture::Count(engine::LogLevel level) const {
    std::size_t n = 0;
    for (auto& line : mLines) n += line.level == level;
    return n;
}

const Strings::Table& GameStrings() {
    // Parsed rather than loaded: loading logs, and tests read their own log lines.
    static const Strings::Table table = [] {
        const auto path = GameRoot::DefaultContentDirectory() / "strings" / "fa.json";
        std::ifstream in(path, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        Strings::Table read;
        std::string error;
        // The table is built once, so a parse failure is reported only in the test that first asks
        // for it.
        if (!Strings::Parse(text, &read, &error)) ADD_FAILURE() << path << ": " << error;
        return read;
    }();
    return table;
}

const std::shared_ptr<ScreenLibrary>& GameScreens() {
    static const std::shared_ptr<ScreenLibrary> library = ScreenLibrary::FromDirectory(
        GameRoot::DefaultContentDirectory() / "screens", ScreenLibrary::PicturesIn(DORANIK_ASSET_DIR));
    return library;
}

void ResetGlobals() {
    engine::EventRegistry::ClearAll();
    engine::SingletonRegistry::ClearAll();
    // The same seed each time makes a test's random draws repeatable, whichever tests ran before
    // it.
    engine::Random::Seed(12345);
    engine::Audio::Install(std::make_unique<engine::NullAudio>());
    engine::Input::Reset();
    engine::ui::EventSystem::Reset();
    engine::Screen::Reset();
    engine::Application::Reset();
    ShowContentAndAdsManager::Reset();
    engine::UrlOpener::Install(nullptr);
    // Ad settings as the game ships them; a test that breaks them reloads.
    AdManagerExtentions::LoadFile(GameRoot::DefaultContentDirectory() / "ads.json", nullptr);
    // Whatever table the test before installed, screens are built over the game's own texts.
    Strings::Install(GameStrings());
    // And from the game's own descriptions, read once per run.
    ScreenLibrary::Install(GameScreens());
}

WorldTest::WorldTest() {
    ResetGlobals();
    engine::Log::SetStderrThreshold(engine::LogLevel::Error);
    auto prefs = std::make_unique<engine::MemoryPreferenceStore>();
    // The store is handed over on the next line; this plain pointer keeps it reachable for prefs()
    // until Uninstall.
    mPrefs = prefs.get();
    engine::PlayerPrefs::Install(std::move(prefs));
    mWorld = std::make_unique<engine::World>(clock, wallClock);
}

void WorldTest::TearDown() {
    // The world goes before the reset, so its objects still find the globals they ran with while
    // they are destroyed.
    mWorld.reset();
    ResetGlobals();
}

// Repeats TearDown for a derived fixture whose override leaves out the base call; resetting an
// empty world pointer does nothing. The store is removed last, as a dying world may still use it.
WorldTest::~WorldTest() {
    mWorld.reset();
    ResetGlobals();
    engine::PlayerPrefs::Uninstall();
}

void WorldTest::Step(double dt) {
    clock.Advance(dt);
    mWorld->Step();
}

void WorldTest::StepFrames(int frames, double dt) {
    for (int i = 0; i < frames; ++i) Step(dt);
}

void WorldTest::StepSeconds(double seconds, double dt) {
    // Sums of 1/60 can land just under the target, and the small slack avoids an extra frame then.
    // 0.1 seconds in steps of 0.04 takes three frames and ends at 0.12.
    double until = clock.NowSeconds() + seconds - 1e-9;
    while (clock.NowSeconds() < until) Step(dt);
}

// From the fixture's noon start this stores 11:00 of the same day.
void WorldTest::MarkDailyRewardTaken() { DataStore::Save("LastRewardTime", wallClock.LocalEpochSeconds() - 3600); }

// The store, both clocks and the random sequence carry on; only handlers and singletons are
// cleared, after the old world has gone. References into the old world are dead from here on.
void WorldTest::RebuildWorld() {
    mWorld.reset();
    engine::EventRegistry::ClearAll();
    engine::SingletonRegistry::ClearAll();
    mWorld = std::make_unique<engine::World>(clock, wallClock);
}

}  // namespace testsupport
