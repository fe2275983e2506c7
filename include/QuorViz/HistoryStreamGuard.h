#pragma once
#include "Export.h"
#include <mutex>

class HISTORY_STREAM;

namespace QuorViz {

/// Makes a history stream the kernel's process-wide default for the guard's lifetime and puts
/// the previous default back when it ends. Holds kernelDefaultsLock() for its lifetime, so a
/// guard on another thread (or a render pass) waits until this one has ended; guards on one
/// thread must end in the reverse order of their construction. Not copyable.
class QUORVIZ_API HistoryStreamGuard {
public:
    /// Installs `stream` (null included) unless it already is the default, or the kernel cannot
    /// say which stream is (nothing could be put back then; GetPrevious() gives `stream`).
    explicit HistoryStreamGuard(HISTORY_STREAM* stream);
    /// Makes a new stream (distribution on, one noted state) and installs it, on the same terms.
    /// The stream outlives the guard unless SetOwnership(true) is called; find it with
    /// GetCurrent().
    HistoryStreamGuard();
    /// Restores the previous default, then deletes an owned stream; a failure of either, also
    /// one raised as a kernel error, is written to QELVizCore::dbg and not raised.
    ~HistoryStreamGuard();
    HistoryStreamGuard(const HistoryStreamGuard&) = delete;
    HistoryStreamGuard& operator=(const HistoryStreamGuard&) = delete;

    HISTORY_STREAM* GetCurrent() const { return current; }
    HISTORY_STREAM* GetPrevious() const { return previous; }
    void SetOwnership(const bool& isOwned) { owned = isOwned; }

private:
    std::unique_lock<std::recursive_mutex> defaultsLock; // first: taken before, released after the rest
    HISTORY_STREAM* current;
    HISTORY_STREAM* previous;
    bool owned;
};

} // namespace QuorViz
