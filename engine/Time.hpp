#pragma once
#include <cstdint>

namespace engine {

class World;

// The frame clock of one world. Game time is scaled by timeScale (0 freezes
// it); real time is not. Deltas are clamped so a stall (a debugger, a slow
// disk) does not turn into one giant step.
class Time {
public:
    float deltaTime() const { return mDeltaTime; }
    float unscaledDeltaTime() const { return mUnscaledDeltaTime; }
    double time() const { return mTime; }
    double unscaledTime() const { return mUnscaledTime; }
    float timeScale() const { return mTimeScale; }
    void setTimeScale(float scale) { mTimeScale = scale < 0.0f ? 0.0f : scale; }
    std::int64_t frameCount() const { return mFrameCount; }
    float maximumDeltaTime() const { return mMaximumDeltaTime; }
    void setMaximumDeltaTime(float seconds) { mMaximumDeltaTime = seconds; }

    // The time of the world that is running now (the one most recently made current).
    static Time& Current();

    // Static shorthands for game code.
    static float DeltaTime() { return Current().deltaTime(); }
    static float UnscaledDeltaTime() { return Current().unscaledDeltaTime(); }
    static double GameTime() { return Current().time(); }
    static double RealTime() { return Current().unscaledTime(); }
    static float TimeScale() { return Current().timeScale(); }
    static void SetTimeScale(float scale) { Current().setTimeScale(scale); }
    static std::int64_t FrameCount() { return Current().frameCount(); }

private:
    friend class World;
    // idleSeconds of realDelta passed while nobody wanted a frame (the loop slept):
    // they count in full; only the rest, a stall, is clamped.
    void BeginFrame(double realDelta, double idleSeconds = 0.0);

    float mDeltaTime = 0.0f;
    float mUnscaledDeltaTime = 0.0f;
    double mTime = 0.0;
    double mUnscaledTime = 0.0;
    float mTimeScale = 1.0f;
    float mMaximumDeltaTime = 1.0f / 3.0f;
    std::int64_t mFrameCount = 0;
};

}  // namespace engine
