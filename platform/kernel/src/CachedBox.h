#pragma once
#include "QuorKernel/Values.h"

#include <atomic>

/// A box worked out on first request and kept until `forget` (a BODY keeps
/// its local and its placed box in two of these). Several threads may read at once: the first
/// to find it empty claims it, works the box out and publishes it; a reader that meets it
/// while it is being filled works the box out for itself. `forget` belongs to the one thread
/// that changes the model, while no other thread reads it.
class quor_cached_box {
public:
    quor_cached_box() = default;
    quor_cached_box(const quor_cached_box&) = delete;
    quor_cached_box& operator=(const quor_cached_box&) = delete;

    /// Sets `box` to the kept box, or to what `compute(QELbox& fresh)` puts into an empty box
    /// when none is kept yet, and returns what `compute` returned. A `compute` that throws
    /// leaves nothing kept.
    template <typename Compute> bool get(QELbox& box, const Compute& compute) const {
        int state = state_.load(std::memory_order_acquire);
        if (state == kEmpty && state_.compare_exchange_strong(state, kFilling, std::memory_order_acquire)) {
            fill(compute);
            state = kReady;
        }
        if (state != kReady) { // another reader is filling it
            box = QELbox();
            return compute(box);
        }
        box = box_;
        return found_;
    }

    /// Drops the kept box; the next request works it out again.
    void forget() { state_.store(kEmpty, std::memory_order_relaxed); }

private:
    enum : int { kEmpty, kFilling, kReady };

    template <typename Compute> void fill(const Compute& compute) const {
        try {
            box_ = QELbox();
            found_ = compute(box_);
        } catch (...) {
            state_.store(kEmpty, std::memory_order_relaxed);
            throw;
        }
        state_.store(kReady, std::memory_order_release);
    }

    mutable std::atomic<int> state_{kEmpty};
    mutable QELbox box_;
    mutable bool found_ = false;
};
