#pragma once
#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

class Scheduler;
class Time;

// A timed routine on C++20 coroutines. It starts eagerly: its first step runs
// inside the call that creates it. The Routine object owns the coroutine;
// destroying it stops the routine (behaviours keep theirs and drop them when
// disabled or destroyed).
class [[nodiscard]] Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    enum class Wait : std::uint8_t { None, NextFrame, GameSeconds, RealSeconds, Until, EndOfFrame, Child };

    struct promise_type {
        promise_type();
        ~promise_type();
        promise_type(const promise_type&) = delete;
        promise_type& operator=(const promise_type&) = delete;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_never initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(Handle self) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        // Called by awaiters as the routine suspends.
        void Suspend(Wait wait, Handle self);

        Scheduler* scheduler = nullptr;
        std::size_t slot = 0;           // index in the scheduler's list
        Wait wait = Wait::None;
        double until = 0.0;             // time a seconds-wait ends
        std::int64_t suspendFrame = 0;
        std::uint64_t suspendPass = 0;  // the scheduler pass during which it suspended
        std::function<bool()> predicate;
        Handle continuation;  // the routine awaiting this one
        Handle child;         // the routine this one awaits
        bool running = true;   // executing right now (eager start runs at once)
        bool done = false;
        bool abandoned = false;  // its owner let go while it was running
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : mHandle(std::exchange(other.mHandle, nullptr)) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Stop();
            mHandle = std::exchange(other.mHandle, nullptr);
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Stop(); }

    bool Done() const { return !mHandle || mHandle.promise().done; }
    bool Valid() const { return static_cast<bool>(mHandle); }
    // Stops the routine: it never runs another step.
    void Stop();
    // Hands the routine (and the routine it awaits) to another world's
    // scheduler; its waits keep the time they had left.
    void MoveTo(Scheduler& scheduler);

    struct Awaiter;
    // Awaiting a routine waits until it has finished, then goes on in the same frame.
    Awaiter operator co_await() && noexcept;

private:
    explicit Routine(Handle handle) : mHandle(handle) {}
    Handle mHandle;
};

struct Routine::Awaiter {
    Routine routine;
    bool await_ready() const noexcept { return routine.Done(); }
    void await_suspend(Handle parent) noexcept;
    void await_resume() noexcept {}
};

inline Routine::Awaiter Routine::operator co_await() && noexcept { return Awaiter{std::move(*this)}; }

// Awaitables. Waits of game time stop while the time scale is 0; real-time waits do not.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().Suspend(Routine::Wait::NextFrame, h); }
    void await_resume() const noexcept {}
};

struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().Suspend(Routine::Wait::EndOfFrame, h); }
    void await_resume() const noexcept {}
};

struct WaitForSeconds {
    explicit WaitForSeconds(double seconds) : seconds(seconds) {}
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

struct WaitForSecondsRealtime {
    explicit WaitForSecondsRealtime(double seconds) : seconds(seconds) {}
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Goes on at once when the predicate already holds, else at the first frame it does.
struct WaitUntil {
    explicit WaitUntil(std::function<bool()> predicate) : predicate(std::move(predicate)) {}
    std::function<bool()> predicate;
    bool await_ready() const { return predicate(); }
    void await_suspend(Routine::Handle h) noexcept {
        h.promise().predicate = std::move(predicate);
        h.promise().Suspend(Routine::Wait::Until, h);
    }
    void await_resume() const noexcept {}
};

struct WaitWhile : WaitUntil {
    explicit WaitWhile(std::function<bool()> predicate)
        : WaitUntil([p = std::move(predicate)] { return !p(); }) {}
};

// Resumes waiting routines of one world in a stable order (the order they were created).
class Scheduler {
public:
    Scheduler() = default;
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // The clock waits are measured against; the world sets its own.
    void SetTime(const Time* time) { mTime = time; }
    const Time* GetTime() const { return mTime; }
    // The pass after Update: frame, time and predicate waits.
    void RunFramePass();
    // The pass after the frame is drawn.
    void RunEndOfFramePass();
    // Real seconds after this frame's times until a waiting routine can go on:
    // 0 for a frame, end-of-frame or predicate wait, infinity when none waits
    // on anything but another routine or frozen game time.
    double NextDue(float timeScale) const;

    std::size_t LiveCount() const { return mLive; }
    std::uint64_t CurrentPass() const { return mPass; }

    // The scheduler of the world being run or built; routines created now
    // belong to it until a behaviour takes them (StartRoutine moves a routine
    // to its owner's world).
    static Scheduler* Current();
    static void SetCurrent(Scheduler* scheduler);

private:
    friend struct Routine::promise_type;
    friend class Routine;
    void Add(Routine::promise_type* promise);
    void Remove(Routine::promise_type* promise);
    void Bury(Routine::Handle handle);
    void Resume(Routine::promise_type* promise);
    void FlushGraveyard();
    void Compact();

    std::vector<Routine::promise_type*> mEntries;
    std::vector<Routine::Handle> mGraveyard;
    std::size_t mLive = 0;
    std::uint64_t mPass = 1;
    int mDepth = 0;
    const Time* mTime = nullptr;
};

}  // namespace engine
