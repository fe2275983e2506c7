/*
 * Holds one process-wide interrupt flag; the poll that reports a request also clears it, so
 * repeated requests before a poll count once.
 */
#include "QuorKernel/Errors.h"

#include <atomic>

namespace {
std::atomic<bool> g_interrupt_pending{false};
} // namespace

bool quor_interrupted() { return g_interrupt_pending.exchange(false); }

void quor_request_interrupt() { g_interrupt_pending.store(true); }
