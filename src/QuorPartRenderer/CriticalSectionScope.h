#pragma once
#include <QuorWin32/CriticalSection.h>

namespace QuorViz {

/// Holds a critical section for the lifetime of the object, also when an exception leaves.
class CriticalSectionScope {
public:
    explicit CriticalSectionScope(CRITICAL_SECTION& section) : section_(section) { EnterCriticalSection(&section_); }
    ~CriticalSectionScope() { LeaveCriticalSection(&section_); }
    CriticalSectionScope(const CriticalSectionScope&) = delete;
    CriticalSectionScope& operator=(const CriticalSectionScope&) = delete;

private:
    CRITICAL_SECTION& section_;
};

} // namespace QuorViz
