/*
 * Keeps two independent pieces of error state: a nesting mark for each thread, raised by one while
 * an exception_save lives, and a process-wide list of error numbers from failed results, reached
 * under its mutex.
 */
#include "QuorKernel/Errors.h"

#include <mutex>
#include <vector>

namespace {

thread_local int t_error_mark = 0;

struct ProblemList {
    std::mutex mutex;
    std::vector<err_mess_type> errors;
};

ProblemList& problems() {
    static ProblemList list;
    return list;
}

} // namespace

int get_error_mark() { return t_error_mark; }

exception_save::exception_save() : mark_(t_error_mark++) {}

// Puts back the saved value, so nested scopes unwind in order: 0, 1, 2, then 1 and 0.
exception_save::~exception_save() { t_error_mark = mark_; }

void problems_list_prop::process_result(outcome& result, int type, bool clear) {
    ProblemList& list = problems();
    std::lock_guard<std::mutex> lock(list.mutex);
    if (clear) list.errors.clear();
    // Clearing has already happened, so a failure passed with `clear` set stays as the sole entry.
    if (type == 1 && !result.ok()) list.errors.push_back(result.error_number());
}

int problems_list_prop::problem_count() {
    ProblemList& list = problems();
    std::lock_guard<std::mutex> lock(list.mutex);
    return static_cast<int>(list.errors.size());
}

void problems_list_prop::clear() {
    ProblemList& list = problems();
    std::lock_guard<std::mutex> lock(list.mutex);
    list.errors.clear();
}

// Bulletins are posted on the board as changes happen, so there is nothing to bring up to date.
void update_from_bb() {}
