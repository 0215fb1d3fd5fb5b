#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace engine {

// Work handed to the main thread: the answers of worker threads (downloads)
// and of the simulated vendor services, which answer later as the real ones
// do. Each world owns one; it runs what is due at the start of every frame,
// before Update, in the order it was posted. A world that goes away drops what
// is still waiting, so an answer can never reach an object that is gone.
class MainThreadQueue {
public:
    // Any thread: runs at the next frame.
    void Post(std::function<void()> work);
    // Main thread: runs at the first frame at least delaySeconds of real time from now.
    void PostAfter(double delaySeconds, std::function<void()> work);
    // Main thread, once per frame.
    void Run(double realNow);
    void Clear();
    std::size_t PendingCount() const;

private:
    struct Item {
        double due;
        std::uint64_t order;
        std::function<void()> work;
    };
    mutable std::mutex mMutex;
    std::vector<Item> mItems;
    std::atomic<std::size_t> mCount{0};
    std::uint64_t mNextOrder = 0;
    double mNow = 0.0;
};

}  // namespace engine
