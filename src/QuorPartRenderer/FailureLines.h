#pragma once
#include <QELVizCore/Debug.h>
#include <exception>
#include <ostream>

namespace QuorViz {

/// Runs `work` and turns an exception that escapes it into one line on QELVizCore::dbg:
/// `prefix` followed by what() for the standard family (kernel errors included), or
/// `otherLine` for anything else. Returns whether `work` ran to its end.
template <class Work> bool reportEscapingExceptions(const char* prefix, const char* otherLine, Work&& work) {
    try {
        work();
        return true;
    } catch (const std::exception& e) {
        QELVizCore::dbg << prefix << e.what() << std::endl;
    } catch (...) {
        QELVizCore::dbg << otherLine << std::endl;
    }
    return false;
}

} // namespace QuorViz
