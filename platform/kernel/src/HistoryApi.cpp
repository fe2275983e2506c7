/*
 * Gives callers an outcome-based interface to history streams and keeps a default stream for each
 * thread. Every api function asks quor_fault_check first and returns a nonzero code before doing
 * anything else. Where a function works on the states of a stream, a null stream means the calling
 * thread's default. Output arguments are written only on success.
 */
#include "DefaultHistory.h"
#include "FaultPoints.h"
#include "QuorKernel/Api.h"
#include "QuorKernel/Construction.h"
#include "QuorKernel/History.h"
#include "ThreadSetting.h"

namespace {

/// The stream every thread starts with, made at first use; the kernel never deletes it.
HISTORY_STREAM* initial_stream() {
    // Initialising a local static is thread-safe, so threads racing here at first use still get
    // the same stream.
    static HISTORY_STREAM* const stream = new HISTORY_STREAM;
    return stream;
}

using DefaultHistory = ThreadSetting<HISTORY_STREAM, &initial_stream>;

} // namespace

HISTORY_STREAM* default_history() { return DefaultHistory::get(); }

HISTORY_STREAM* stream_or_default(HISTORY_STREAM* stream) { return stream != nullptr ? stream : default_history(); }

outcome api_get_active_state(DELTA_STATE*& state, HISTORY_STREAM* stream) {
    if (int err = quor_fault_check("api_get_active_state")) return outcome(err);
    HISTORY_STREAM* s = stream_or_default(stream);
    if (s == nullptr) return outcome(QUOR_NO_HISTORY);
    // This is the state still open for changes; a later api_note_state closes it and makes another
    // one active.
    state = s->active_state();
    return outcome();
}

outcome api_get_default_history(HISTORY_STREAM*& stream) {
    if (int err = quor_fault_check("api_get_default_history")) return outcome(err);
    stream = default_history();
    return outcome();
}

outcome api_set_default_history(HISTORY_STREAM* stream) {
    if (int err = quor_fault_check("api_set_default_history")) return outcome(err);
    DefaultHistory::set(stream);
    return outcome();
}

outcome api_create_history(HISTORY_STREAM*& stream) {
    if (int err = quor_fault_check("api_create_history")) return outcome(err);
    stream = new HISTORY_STREAM;
    return outcome();
}

outcome api_delete_history(HISTORY_STREAM* stream) {
    if (int err = quor_fault_check("api_delete_history")) return outcome(err);
    // Null is refused here rather than taken as the default stream.
    if (stream == nullptr) return outcome(QUOR_NO_HISTORY);
    // A thread would go on making entities in it, or a new thread would start in it.
    if (stream == initial_stream() || DefaultHistory::heldByAnyThread(stream)) return outcome(QUOR_BAD_ARGUMENT);
    // The destructor also destroys the stream's entities and states, so pointers to them are
    // invalid afterwards.
    delete stream;
    return outcome();
}

// With `delete_if_empty` nonzero an active state without changes stays open and `state` is null.
outcome api_note_state(DELTA_STATE*& state, HISTORY_STREAM* stream, int delete_if_empty) {
    if (int err = quor_fault_check("api_note_state")) return outcome(err);
    HISTORY_STREAM* s = stream_or_default(stream);
    if (s == nullptr) return outcome(QUOR_NO_HISTORY);
    // bb() is null exactly when the active state has no bulletins.
    if (delete_if_empty != 0 && s->active_state()->bb() == nullptr) {
        state = nullptr;
        return outcome();
    }
    // The state returned is the one just closed; a new active state now follows it with the closed
    // one as its partner.
    state = s->note();
    return outcome();
}

outcome api_name_state(const char* name, HISTORY_STREAM* stream) {
    if (int err = quor_fault_check("api_name_state")) return outcome(err);
    HISTORY_STREAM* s = stream_or_default(stream);
    if (s == nullptr) return outcome(QUOR_NO_HISTORY);
    // The name goes to the open state, so it has to be set before api_note_state closes that
    // state. Null removes the name.
    s->active_state()->set_name(name);
    return outcome();
}

outcome api_prune_history(DELTA_STATE* keep_from, HISTORY_STREAM* stream) {
    if (int err = quor_fault_check("api_prune_history")) return outcome(err);
    HISTORY_STREAM* s = stream_or_default(stream);
    if (s == nullptr) return outcome(QUOR_NO_HISTORY);
    // States older than keep_from are deleted and keep_from becomes the oldest, without a partner.
    // With states A, B, C, keeping from B frees A. A state not in this stream changes nothing.
    if (keep_from == nullptr || !s->prune_before(keep_from)) return outcome(QUOR_BAD_ARGUMENT);
    return outcome();
}
