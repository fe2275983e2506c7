#pragma once
#include "Export.h"
#include <thread>

class HISTORY_STREAM;

namespace QuorViz {

/// Makes a history stream the kernel's default for the guard's lifetime and puts the previous
/// default back when it ends. The kernel keeps a default stream for each thread, so the guard
/// changes the default of the thread that makes it and no other: guards on two threads never
/// meet, and the guard takes no lock. Guards on one thread must end in the reverse order of
/// their construction. End a guard on the thread that made it: ended on another thread, it
/// changes nothing there (that thread's default is not the one it replaced) and deletes no
/// stream, since the thread that made it still has the guard's stream as its default and keeps
/// it. Not copyable.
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

    /// The stream the guard installed (or would have: see the constructors); not owned unless
    /// SetOwnership(true).
    HISTORY_STREAM* GetCurrent() const { return current; }
    /// The default the guard puts back when it ends.
    HISTORY_STREAM* GetPrevious() const { return previous; }
    /// Whether the guard deletes GetCurrent() when it ends (after restoring the default).
    void SetOwnership(const bool& isOwned) { owned = isOwned; }

private:
    HISTORY_STREAM* current;
    HISTORY_STREAM* previous;
    bool owned;
    std::thread::id madeOn; ///< the thread whose default the guard changed
};

} // namespace QuorViz
