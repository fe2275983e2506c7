#pragma once
#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

/// A kernel setting that each thread holds for itself, as the default history stream and the
/// mesh manager are: a thread reads and changes its own value only, so settings switched on two
/// threads never meet, and a new thread starts with `Initial()`. The kernel still sees every
/// thread's value, to refuse deleting an object that a thread uses and to take an object that
/// goes away out of every thread that holds it.
template <class T, T* (*Initial)()> class ThreadSetting {
public:
    static T* get() { return own().value.load(std::memory_order_acquire); }
    static void set(T* value) { own().value.store(value, std::memory_order_release); }

    /// Whether `value` is the setting of any thread.
    static bool heldByAnyThread(const T* value) {
        Registry& registry = registryOf();
        const std::lock_guard<std::mutex> lock(registry.mutex);
        return std::any_of(registry.slots.begin(), registry.slots.end(),
                           [value](const Slot* slot) { return slot->value.load(std::memory_order_acquire) == value; });
    }
    /// Sets every thread that holds `value` to null.
    static void dropEverywhere(T* value) {
        Registry& registry = registryOf();
        const std::lock_guard<std::mutex> lock(registry.mutex);
        for (Slot* slot : registry.slots) {
            T* expected = value;
            slot->value.compare_exchange_strong(expected, nullptr, std::memory_order_acq_rel);
        }
    }

private:
    struct Slot;
    struct Registry {
        std::mutex mutex;
        std::vector<Slot*> slots;
    };
    /// One thread's value, known to the registry from the thread's first use to its end.
    struct Slot {
        std::atomic<T*> value{Initial()};
        Slot() {
            Registry& registry = registryOf();
            const std::lock_guard<std::mutex> lock(registry.mutex);
            registry.slots.push_back(this);
        }
        ~Slot() {
            Registry& registry = registryOf();
            const std::lock_guard<std::mutex> lock(registry.mutex);
            registry.slots.erase(std::find(registry.slots.begin(), registry.slots.end(), this));
        }
        Slot(const Slot&) = delete;
        Slot& operator=(const Slot&) = delete;
    };
    // Made before the first slot, so it outlives every slot of the main thread too.
    static Registry& registryOf() {
        static Registry registry;
        return registry;
    }
    static Slot& own() {
        thread_local Slot slot;
        return slot;
    }
};
