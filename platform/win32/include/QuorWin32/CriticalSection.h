#pragma once
/// The Windows critical section: the real one on Windows, a recursive mutex elsewhere.
#ifdef _WIN32
#include <windows.h>
#else
#include <mutex>

struct CRITICAL_SECTION {
    std::recursive_mutex* mutex = nullptr;
};
typedef CRITICAL_SECTION* LPCRITICAL_SECTION;
typedef unsigned long DWORD;
typedef int BOOL;

/// Makes `cs` usable (the spin count is accepted and ignored); nonzero on success.
BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION cs, DWORD spinCount);
/// Blocks until the calling thread owns `cs`; re-entrant for the owning thread.
void EnterCriticalSection(LPCRITICAL_SECTION cs);
void LeaveCriticalSection(LPCRITICAL_SECTION cs);
/// Frees `cs`; it must not be owned.
void DeleteCriticalSection(LPCRITICAL_SECTION cs);
#endif
