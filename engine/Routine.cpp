/*
 * Runs coroutines step by step under a per-world scheduler. A new promise enters the current
 * scheduler's list, and an awaitable records what the routine waits for through Suspend. The frame
 * and end-of-frame passes then resume the entries that are ready, while a finished child hands
 * control straight to its parent. A routine let go during its own step is buried and destroyed
 * later, and list slots are emptied rather than erased, so a pass can go on while routines start,
 * stop or move.
 */
#include "engine/Routine.hpp"

#include <algorithm>
#include <exception>
#include <limits>
#include <string>

#include "engine/Log.hpp"
#include "engine/Time.hpp"

namespace engine {
namespace {
Scheduler* gCurrentScheduler = nullptr;
}

// Joins the list before the body starts, so the eager first step can already suspend against this
// scheduler's clock.
Routine::promise_type::promise_type() : scheduler(Scheduler::Current()) {
    if (scheduler) scheduler->Add(this);
}

Routine::promise_type::~promise_type() {
    if (scheduler) scheduler->Remove(this);
}

// The exception ends here: the routine then reaches its final suspension, and a parent awaiting it
// goes on as after a normal finish.
void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("routine stopped by an exception: ") + e.what());
    } catch (...) {
        Log::Error("routine stopped by an unknown exception");
    }
}

void Routine::promise_type::Suspend(Wait kind, Handle self) {
    running = false;
    if (abandoned) {
        // Its owner let go while it ran; it must not run again.
        if (scheduler) scheduler->Bury(self);
        return;
    }
    wait = kind;
    if (!scheduler) {
        Log::Warning("routine suspended outside any world; it resumes only once a behaviour starts it");
        return;
    }
    // Both stamps keep a wait from ending too early: the pass number stops a second resume within
    // one pass, and the frame number makes a NextFrame begun in Update of frame 10 wait for frame
    // 11, though frame 10's pass is still to come.
    suspendPass = scheduler->CurrentPass();
    suspendFrame = scheduler->GetTime() ? scheduler->GetTime()->frameCount() : 0;
}

// Returning a handle transfers control to that coroutine without going back to the scheduler
// first; the no-op handle returns to whoever resumed this one.
std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(Handle self) noexcept {
    promise_type& p = self.promise();
    p.done = true;
    p.running = false;
    p.wait = Wait::None;
    if (p.abandoned) {
        if (p.scheduler) p.scheduler->Bury(self);
        return std::noop_coroutine();
    }
    // The link is cut on both sides because the parent, once it goes on, destroys this routine
    // with its awaiter.
    if (Handle parent = std::exchange(p.continuation, nullptr)) {
        // The awaiting routine goes on within this same step.
        parent.promise().child = nullptr;
        parent.promise().running = true;
        parent.promise().wait = Wait::None;
        return parent;
    }
    return std::noop_coroutine();
}

void Routine::Stop() {
    Handle h = std::exchange(mHandle, nullptr);
    if (!h) return;
    promise_type& p = h.promise();
    if (p.running) {
        // Destroying a coroutine from inside its own step is undefined; it is
        // buried at its next suspension instead.
        p.abandoned = true;
        // The parent may be the one being destroyed, so the final step must not resume it.
        p.continuation = nullptr;
        return;
    }
    // Destroying the frame also destroys an awaiter held in it, which stops the awaited child in
    // turn.
    h.destroy();
}

void Routine::MoveTo(Scheduler& to) {
    for (Handle h = mHandle; h; h = h.promise().child) {
        promise_type& p = h.promise();
        if (p.scheduler == &to) continue;
        // A wait of seconds ends as far ahead on the new clock as it would have on the old one.
        const Time* from = p.scheduler ? p.scheduler->GetTime() : nullptr;
        const Time* now = to.GetTime();
        // With 40 on the old clock, 10 on the new and an end at 43, the new end is 13: still three
        // seconds away. A missing clock counts as 0, as it does when the wait begins.
        if (p.wait == Wait::GameSeconds) {
            p.until += (now ? now->time() : 0.0) - (from ? from->time() : 0.0);
        } else if (p.wait == Wait::RealSeconds) {
            p.until += (now ? now->unscaledTime() : 0.0) - (from ? from->unscaledTime() : 0.0);
        }
        if (p.scheduler) p.scheduler->Remove(&p);
        p.scheduler = &to;
        to.Add(&p);
        // Pass and frame numbers of two schedulers are unrelated, so the old stamps could hold the
        // routine back or release it early.
        p.suspendPass = to.CurrentPass();
        p.suspendFrame = now ? now->frameCount() : 0;
    }
}

// Links both ways: child lets MoveTo walk down the chain, and continuation lets the child wake the
// parent. The passes never resume a Child wait themselves.
void Routine::Awaiter::await_suspend(Handle parent) noexcept {
    parent.promise().child = routine.mHandle;
    routine.mHandle.promise().continuation = parent;
    parent.promise().Suspend(Wait::Child, parent);
}

void WaitForSeconds::await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    const Time* time = p.scheduler ? p.scheduler->GetTime() : nullptr;
    p.until = (time ? time->time() : 0.0) + seconds;
    p.Suspend(Routine::Wait::GameSeconds, h);
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    const Time* time = p.scheduler ? p.scheduler->GetTime() : nullptr;
    p.until = (time ? time->unscaledTime() : 0.0) + seconds;
    p.Suspend(Routine::Wait::RealSeconds, h);
}

Scheduler::~Scheduler() {
    FlushGraveyard();
    // Routines may outlive their world; clearing the pointer keeps their destructors from calling
    // into a dead scheduler.
    for (auto* p : mEntries) {
        if (p) p->scheduler = nullptr;
    }
}

Scheduler* Scheduler::Current() { return gCurrentScheduler; }
void Scheduler::SetCurrent(Scheduler* scheduler) { gCurrentScheduler = scheduler; }

void Scheduler::Add(Routine::promise_type* promise) {
    promise->slot = mEntries.size();
    mEntries.push_back(promise);
    ++mLive;
}

// Leaves a hole instead of erasing, so the indices of a running pass and the other slots stay
// valid.
void Scheduler::Remove(Routine::promise_type* promise) {
    if (promise->slot < mEntries.size() && mEntries[promise->slot] == promise) {
        mEntries[promise->slot] = nullptr;
        --mLive;
    }
}

void Scheduler::Bury(Routine::Handle handle) { mGraveyard.push_back(handle); }

void Scheduler::FlushGraveyard() {
    // Destroying a frame can bury further routines, so this repeats until no new graves appear.
    while (!mGraveyard.empty()) {
        auto graves = std::move(mGraveyard);
        mGraveyard.clear();
        for (auto h : graves) h.destroy();
    }
}

void Scheduler::Resume(Routine::promise_type* promise) {
    promise->wait = Routine::Wait::None;
    promise->predicate = nullptr;
    promise->running = true;
    ++mDepth;
    // The promise must not be touched after this call: a child that finishes here may already have
    // been destroyed by its parent.
    Routine::Handle::from_promise(*promise).resume();
    --mDepth;
    // Only the outermost step flushes, since an inner one could destroy a frame still executing
    // further up the stack.
    if (mDepth == 0) FlushGraveyard();
}

// Closes the holes in order, so [A, null, C] becomes [A, C] with C in slot 1. Within a step it
// would shift entries under the loop that is running.
void Scheduler::Compact() {
    if (mDepth != 0 || mLive == mEntries.size()) return;
    std::size_t out = 0;
    for (auto* p : mEntries) {
        if (!p) continue;
        p->slot = out;
        mEntries[out++] = p;
    }
    mEntries.resize(out);
}

void Scheduler::RunFramePass() {
    const std::uint64_t pass = ++mPass;
    const std::int64_t frame = mTime ? mTime->frameCount() : 0;
    const double gameTime = mTime ? mTime->time() : 0.0;
    const double realTime = mTime ? mTime->unscaledTime() : 0.0;
    // Entries may be added while routines run; those wait for the next pass.
    for (std::size_t i = 0; i < mEntries.size(); ++i) {
        // Read by index each time, because a routine created during the pass may reallocate the
        // vector.
        Routine::promise_type* p = mEntries[i];
        if (!p || p->done || p->running || p->suspendPass >= pass) continue;
        bool ready = false;
        switch (p->wait) {
            case Routine::Wait::NextFrame: ready = frame > p->suspendFrame; break;
            case Routine::Wait::GameSeconds: ready = frame > p->suspendFrame && gameTime >= p->until; break;
            case Routine::Wait::RealSeconds: ready = frame > p->suspendFrame && realTime >= p->until; break;
            case Routine::Wait::Until: ready = p->predicate && p->predicate(); break;
            default: break;
        }
        // A predicate with side effects may have stopped the routine it guards.
        if (ready && mEntries[i] == p) Resume(p);
    }
    FlushGraveyard();
    Compact();
}

void Scheduler::RunEndOfFramePass() {
    const std::uint64_t pass = ++mPass;
    for (std::size_t i = 0; i < mEntries.size(); ++i) {
        Routine::promise_type* p = mEntries[i];
        if (!p || p->done || p->running || p->suspendPass >= pass) continue;
        if (p->wait == Routine::Wait::EndOfFrame) Resume(p);
    }
    FlushGraveyard();
    Compact();
}

}  // namespace engine

namespace engine {

double Scheduler::NextDue(float timeScale) const {
    double due = std::numeric_limits<double>::infinity();
    const double gameTime = mTime ? mTime->time() : 0.0;
    const double realTime = mTime ? mTime->unscaledTime() : 0.0;
    for (const Routine::promise_type* p : mEntries) {
        if (!p || p->done || p->running) continue;
        switch (p->wait) {
            case Routine::Wait::NextFrame:
            case Routine::Wait::EndOfFrame:
            case Routine::Wait::Until:
                return 0.0;
            case Routine::Wait::GameSeconds:
                // Game seconds become real ones: 2 seconds left at a scale of 0.5 are due in 4. At
                // scale 0 the wait cannot end, so it is left out.
                if (timeScale > 0.0f) due = std::min(due, (p->until - gameTime) / static_cast<double>(timeScale));
                break;
            case Routine::Wait::RealSeconds: due = std::min(due, p->until - realTime); break;
            case Routine::Wait::None:
            case Routine::Wait::Child: break;
        }
    }
    // An overdue wait gives a negative difference, reported as due now.
    return std::max(due, 0.0);
}

}  // namespace engine
