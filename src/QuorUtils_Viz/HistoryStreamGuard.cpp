#include "common/KernelCallOutcome.h"
#include <QELVizCore/Debug.h>
#include <QuorKernel/Api.h>
#include <QuorKernel/Errors.h>
#include <QuorKernel/History.h>
#include <QuorViz/HistoryStreamGuard.h>

namespace QuorViz {

namespace {

/// Runs one kernel call of the guard's end and writes one line when it fails (a raised kernel
/// error included), marking the failure handled.
template <class Call> void reportFailure(const char* prefix, Call&& call) {
    outcome result = outcomeOfKernelCall(call);
    if (result.ok()) return;
    result.ignore();
    QELVizCore::dbg << prefix << find_err_mess(result.error_number()) << "\n";
}

/// Reads the kernel's default stream into `previous`. When the kernel cannot say, `previous`
/// becomes `current`: the guard then installs nothing, since it could not put the default back.
bool knowsDefault(HISTORY_STREAM*& previous, HISTORY_STREAM* current) {
    if (api_get_default_history(previous).ok()) return true;
    previous = current;
    return false;
}

} // namespace

HistoryStreamGuard::HistoryStreamGuard(HISTORY_STREAM* stream)
    : current(stream), previous(nullptr), owned(false), madeOn(std::this_thread::get_id()) {
    if (!knowsDefault(previous, current)) return;
    if (current != previous) api_set_default_history(current);
}

HistoryStreamGuard::HistoryStreamGuard()
    : current(nullptr), previous(nullptr), owned(false), madeOn(std::this_thread::get_id()) {
    HISTORY_STREAM* stream = nullptr;
    api_create_history(stream);
    if (stream == nullptr) return;
    stream->set_distribute_flag(1);
    DELTA_STATE* state = nullptr;
    api_note_state(state, stream, 0);
    current = stream;
    if (knowsDefault(previous, current)) api_set_default_history(current);
}

HistoryStreamGuard::~HistoryStreamGuard() {
    // Another thread's default is not the one this guard replaced, and the stream is still the
    // default of the thread that made the guard.
    if (std::this_thread::get_id() != madeOn) return;
    if (current != previous)
        reportFailure("*** ERROR ~HistoryStreamGuard : ", [this] { return api_set_default_history(previous); });
    if (current != nullptr && owned)
        reportFailure("*** ERROR ~QuorVizPartContainer : ", [this] { return api_delete_history(current); });
}

} // namespace QuorViz
