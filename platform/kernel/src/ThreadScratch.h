#pragma once
#include "QuorKernel/EntityList.h"

#include <cstddef>
#include <optional>

/// The most memory one scratch buffer keeps from one use to the next.
constexpr std::size_t kKeptScratchBytes = std::size_t(1) << 20;

/// Working buffers of type T that each thread keeps between calls, so that a call reuses the
/// memory of the last one instead of allocating its own. While one use is open, a nested use
/// on the same thread (a callback that calls back into the kernel) gets a fresh T. At the end
/// of a use `T::clear()` empties the buffers. Plain memory, not counted kernel memory.
template <typename T> class ThreadScratch {
public:
    ThreadScratch() {
        Slot& slot = thread_slot();
        if (slot.busy) {
            nested_.emplace();
            value_ = &*nested_;
            return;
        }
        slot.busy = true;
        held_ = &slot;
        value_ = &slot.value;
    }
    ~ThreadScratch() {
        if (held_ == nullptr) return;
        value_->clear();
        held_->busy = false;
    }
    ThreadScratch(const ThreadScratch&) = delete;
    ThreadScratch& operator=(const ThreadScratch&) = delete;

    T& operator*() const { return *value_; }
    T* operator->() const { return value_; }

private:
    struct Slot {
        T value;
        bool busy = false;
    };
    static Slot& thread_slot() {
        static thread_local Slot slot;
        return slot;
    }

    Slot* held_ = nullptr;
    std::optional<T> nested_;
    T* value_ = nullptr;
};

/// Empty `buffer` for the next use, keeping its memory unless it grew past kKeptScratchBytes:
/// one unusually large call does not pin its memory to the thread for good.
template <typename Vector> void recycle(Vector& buffer) {
    if (buffer.capacity() * sizeof(typename Vector::value_type) > kKeptScratchBytes) {
        Vector().swap(buffer);
    } else {
        buffer.clear();
    }
}

/// The same for a list, whose index takes a few slots of an entity and an int per entry.
inline void recycle(ENTITY_LIST& list) {
    constexpr std::size_t kBytesPerEntry = 64;
    if (static_cast<std::size_t>(list.count()) * kBytesPerEntry > kKeptScratchBytes) {
        list = ENTITY_LIST();
    } else {
        list.clear();
    }
}
