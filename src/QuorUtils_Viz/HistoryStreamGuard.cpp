#include <QELVizCore/Debug.h>
#include <QuorKernel/Api.h>
#include <QuorKernel/History.h>
#include <QuorViz/HistoryStreamGuard.h>

namespace QuorViz {

namespace {

/// Writes one line for a failed `result` of the guard's end, marking the failure handled.
void reportFailure(outcome& result, const char* prefix) {
    if (result.ok()) return;
    result.ignore();
    QELVizCore::dbg << prefix << find_err_mess(result.error_number()) << "\n";
}

} // namespace

HistoryStreamGuard::HistoryStreamGuard(HISTORY_STREAM* stream) : current(stream), previous(nullptr), owned(false) {
    api_get_default_history(previous);
    if (current != previous) api_set_default_history(current);
}

HistoryStreamGuard::HistoryStreamGuard() : current(nullptr), previous(nullptr), owned(false) {
    HISTORY_STREAM* stream = nullptr;
    api_create_history(stream);
    if (stream == nullptr) return;
    stream->set_distribute_flag(1);
    DELTA_STATE* state = nullptr;
    api_note_state(state, stream, 0);
    api_get_default_history(previous);
    api_set_default_history(stream);
    current = stream;
}

HistoryStreamGuard::~HistoryStreamGuard() {
    if (current != previous) {
        outcome restored = api_set_default_history(previous);
        reportFailure(restored, "*** ERROR ~HistoryStreamGuard : ");
    }
    if (current != nullptr && owned) {
        outcome deleted = api_delete_history(current);
        reportFailure(deleted, "*** ERROR ~QuorVizPartContainer : ");
    }
}

} // namespace QuorViz
