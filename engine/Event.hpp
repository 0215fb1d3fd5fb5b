#pragma once
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

// Every Event registers here so a test fixture can drop all handlers of the
// static events between tests.
class EventRegistry {
public:
    struct Entry {
        virtual void ClearHandlers() = 0;
        virtual ~Entry() = default;
    };
    static void Add(Entry* entry);
    static void Remove(Entry* entry);
    static void ClearAll();
};

// RAII handle of one subscription: the handler is removed when the token dies,
// so a destroyed subscriber can never be called.
class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> cancel) : mCancel(std::move(cancel)) {}
    Subscription(Subscription&& other) noexcept : mCancel(std::exchange(other.mCancel, nullptr)) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Reset();
            mCancel = std::exchange(other.mCancel, nullptr);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Reset(); }

    void Reset() {
        if (mCancel) std::exchange(mCancel, nullptr)();
    }
    bool Active() const { return static_cast<bool>(mCancel); }

private:
    std::function<void()> mCancel;
};

// Synchronous multicast. Dispatch runs over a snapshot of the handlers taken
// when Invoke starts: handlers added meanwhile wait for the next Invoke,
// handlers removed meanwhile are skipped. A handler may invoke the same event
// again; that inner dispatch completes before the outer one continues, so
// nested state changes are announced in the order they happen.
template <typename... Args>
class Event final : private EventRegistry::Entry {
public:
    using Handler = std::function<void(Args...)>;

    Event() { EventRegistry::Add(this); }
    ~Event() override {
        EventRegistry::Remove(this);
        ClearHandlers();
    }
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    [[nodiscard]] Subscription Subscribe(Handler handler) {
        auto slot = std::make_shared<Slot>(Slot{std::move(handler), true});
        mSlots.push_back(slot);
        std::weak_ptr<Slot> weak = slot;
        std::weak_ptr<State> state = mState;
        return Subscription([weak, state] {
            auto s = weak.lock();
            if (!s) return;
            s->alive = false;
            if (auto owner = state.lock()) owner->event->Erase(s.get());
        });
    }

    void Invoke(Args... args) {
        if (mSlots.empty()) return;
        auto snapshot = mSlots;
        for (auto& slot : snapshot) {
            if (slot->alive) slot->handler(args...);
        }
    }
    void operator()(Args... args) { Invoke(std::forward<Args>(args)...); }

    bool HasHandlers() const { return !mSlots.empty(); }
    std::size_t HandlerCount() const { return mSlots.size(); }

    void ClearHandlers() override {
        for (auto& slot : mSlots) slot->alive = false;
        mSlots.clear();
    }

private:
    struct Slot {
        Handler handler;
        bool alive;
    };
    struct State {
        Event* event;
    };

    void Erase(Slot* slot) {
        for (auto it = mSlots.begin(); it != mSlots.end(); ++it) {
            if (it->get() == slot) {
                mSlots.erase(it);
                return;
            }
        }
    }

    std::vector<std::shared_ptr<Slot>> mSlots;
    // Tokens hold a weak reference: a token outliving its event does nothing.
    std::shared_ptr<State> mState = std::make_shared<State>(State{this});
};

}  // namespace engine
