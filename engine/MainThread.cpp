/*
 * Collects callbacks under a mutex and runs those that are due when Run is called. Run moves the
 * due items out under the lock and calls them after releasing it, so a callback can post again
 * without deadlock. mCount mirrors the size of mItems, which lets Run and PendingCount skip the
 * lock.
 */
#include "engine/MainThread.hpp"

#include <algorithm>

namespace engine {

void MainThreadQueue::Post(std::function<void()> work) {
    std::lock_guard lock(mMutex);
    mItems.push_back(Item{0.0, mNextOrder++, std::move(work)});
    mCount = mItems.size();
}

void MainThreadQueue::PostAfter(double delaySeconds, std::function<void()> work) {
    std::lock_guard lock(mMutex);
    // The delay counts from the time given to the last Run: with mNow 10.0 and a delay of 2.5 the
    // item is due at 12.5. Negative delays count as zero.
    mItems.push_back(Item{mNow + std::max(0.0, delaySeconds), mNextOrder++, std::move(work)});
    mCount = mItems.size();
}

void MainThreadQueue::Run(double realNow) {
    if (mCount.load() == 0) {
        mNow = realNow;
        return;
    }
    std::vector<Item> due;
    {
        std::lock_guard lock(mMutex);
        mNow = realNow;
        auto split = std::stable_partition(mItems.begin(), mItems.end(),
                                           [&](const Item& item) { return item.due > realNow; });
        due.assign(std::make_move_iterator(split), std::make_move_iterator(mItems.end()));
        mItems.erase(split, mItems.end());
        mCount = mItems.size();
    }
    // Post stores a due time of 0.0, so its items come before those with a positive due time; ties
    // keep posting order.
    std::sort(due.begin(), due.end(), [](const Item& a, const Item& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    // Work posted while this runs waits for the next frame.
    for (auto& item : due) item.work();
}

void MainThreadQueue::Clear() {
    std::vector<Item> dropped;
    {
        std::lock_guard lock(mMutex);
        // Swapped out so the callbacks are destroyed after the lock is released; their destructors
        // may use the queue.
        dropped.swap(mItems);
        mCount = 0;
    }
}

std::size_t MainThreadQueue::PendingCount() const { return mCount.load(); }

}  // namespace engine
