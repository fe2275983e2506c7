#pragma once
#include <ostream>
#include <sstream>

namespace QELVizCore {

/// The diagnostic stream. Each thread writes through its own stream object (so formatting
/// state such as width or precision set on one thread never reaches another) over one shared
/// buffer that hands every finished line over whole: lines of different threads never
/// interleave. Text goes to standard error unless a DebugCapture is alive; text left without a
/// line end is handed over when its thread ends or a capture starts, ends or is read.
extern thread_local std::ostream dbg;

/// While alive, everything written to `dbg` on any thread is captured (and not passed on);
/// captures nest, and the innermost live one takes the text. Thread-safe.
class DebugCapture {
public:
    DebugCapture();
    ~DebugCapture();
    DebugCapture(const DebugCapture&) = delete;
    DebugCapture& operator=(const DebugCapture&) = delete;
    /// The text captured so far, the calling thread's unfinished line included.
    std::string Text() const;
    /// Forgets the text captured so far.
    void Reset();

private:
    struct Impl;
    Impl* impl_;
};

} // namespace QELVizCore
