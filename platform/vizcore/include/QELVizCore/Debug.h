#pragma once
#include <ostream>
#include <sstream>

namespace QELVizCore {

/// The diagnostic stream. Writes from several threads are serialised line-safe; by default
/// it goes to standard error.
extern std::ostream dbg;

/// While alive, everything written to `dbg` is captured (and not passed on).
class DebugCapture {
public:
    DebugCapture();
    ~DebugCapture();
    DebugCapture(const DebugCapture&) = delete;
    DebugCapture& operator=(const DebugCapture&) = delete;
    std::string Text() const;
    void Reset();

private:
    struct Impl;
    Impl* impl_;
};

} // namespace QELVizCore
