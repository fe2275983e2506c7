/*
 * Outside Windows, backs the critical section with a recursive mutex on the heap, which exists
 * from initialization until deletion; entering or leaving needs it to exist.
 */
#include <QuorWin32/CriticalSection.h>

#ifndef _WIN32
BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION cs, DWORD /*spinCount*/) {
    if (cs == nullptr) return 0;
    cs->mutex = new std::recursive_mutex();
    return 1;
}

void EnterCriticalSection(LPCRITICAL_SECTION cs) { cs->mutex->lock(); }

void LeaveCriticalSection(LPCRITICAL_SECTION cs) { cs->mutex->unlock(); }

void DeleteCriticalSection(LPCRITICAL_SECTION cs) {
    delete cs->mutex;
    cs->mutex = nullptr;
}
#endif
