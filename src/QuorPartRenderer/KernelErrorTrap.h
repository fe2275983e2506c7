#pragma once
#include <QuorKernel/Errors.h>

namespace QuorViz {

/// Runs `work` inside the kernel's error-trapping block and gives the block's outcome.
///
/// The thread's error state is saved for the block (`exception_save`), so the error mark is one
/// level deeper while `work` runs and is back where it was when the block closes, whichever
/// way it is left. A kernel error (`quor_exception`) raised by `work` ends it: `onError` sees
/// the error, and its number and information become the outcome. When the work ended without
/// a kernel error, a pending interrupt request (`quor_interrupted`) is raised as a kernel error
/// (`sys_error`) on closing and trapped the same way, without `onError`. Exceptions of any other
/// type are not trapped and pass to the caller.
template <class Work, class OnError> outcome trapKernelErrors(Work&& work, OnError&& onError) {
    const exception_save save;
    outcome result;
    try {
        work();
    } catch (const quor_exception& raised) {
        result = outcome(raised.error_number(), raised.get_error_info());
        onError(raised);
    }
    if (result.ok() && quor_interrupted()) {
        try {
            sys_error(result.error_number(), result.get_error_info()); // no error saved: the interrupt
        } catch (const quor_exception& raised) {
            result = outcome(raised.error_number(), raised.get_error_info());
        }
    }
    return result;
}

/// The same without a look at the error before it becomes the outcome.
template <class Work> outcome trapKernelErrors(Work&& work) {
    return trapKernelErrors(work, [](const quor_exception&) {});
}

} // namespace QuorViz
