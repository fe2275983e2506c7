#pragma once
#include <QuorKernel/Errors.h>

namespace QuorViz {

/// The one policy for a kernel call made where no exception may leave (the end of a scope
/// object: a guard's restore, a release owed on the way out): runs `call` and gives its
/// outcome, or, when it raises a kernel error, that error's number and information as the
/// outcome. What a failure means (a line on the debug stream, a fallback, nothing) is the
/// caller's to decide.
template <class Call> outcome outcomeOfKernelCall(Call&& call) {
    try {
        return call();
    } catch (const quor_exception& error) {
        return outcome(error.error_number(), error.get_error_info());
    }
}

} // namespace QuorViz
