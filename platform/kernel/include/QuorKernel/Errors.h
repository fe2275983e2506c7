#pragma once
#include <exception>
#include <string>

/// Error numbers, results of API calls, kernel exceptions and what an error-trapping block is
/// made of: the saved error state, the error mark, re-raising, interrupts and the problem list.

typedef int err_mess_type;

/// Error numbers of the kernel; `find_err_mess` gives their texts.
enum : err_mess_type {
    QUOR_NO_ERROR = 0,
    QUOR_NULL_ENTITY = 1,     ///< "null entity given"
    QUOR_WRONG_TYPE = 2,      ///< "entity of the wrong type"
    QUOR_NO_SUCH_ENTITY = 3,  ///< "no such entity"
    QUOR_BAD_ARGUMENT = 4,    ///< "invalid argument"
    QUOR_FACET_FAILED = 5,    ///< "faceting failed"
    QUOR_NO_HISTORY = 6,      ///< "no history stream"
    QUOR_INTERRUPTED = 7,     ///< "interrupted"
    QUOR_INJECTED_FAULT = 8,  ///< "injected fault"
    QUOR_NO_MESH = 9,         ///< "no mesh"
    QUOR_DELETED_ENTITY = 10, ///< "entity has been deleted"
    QUOR_INDEX_RANGE = 11,    ///< "index out of range"
    QUOR_LAST_ERROR = 12
};

/// The text of an error number; unknown numbers give "unknown error". Never null.
const char* find_err_mess(err_mess_type err);

class ENTITY;
/// Extra information carried with an error (the entity it concerns, if any). Outcomes and
/// exceptions only point at it: whoever made it keeps it alive while they are read.
class error_info {
public:
    explicit error_info(ENTITY* e = nullptr) : entity_(e) {}
    ENTITY* entity() const { return entity_; }

private:
    ENTITY* entity_;
};

/// Result of an API call: ok, or the error number of the failure (`find_err_mess` gives its
/// text). A failed outcome that nobody marked handled is still just a value: `ignore()`
/// records that the caller saw the failure. A plain value, safe to copy between threads.
class outcome {
public:
    outcome() = default;
    explicit outcome(err_mess_type err, error_info* info = nullptr) : err_(err), info_(info) {}
    bool ok() const { return err_ == QUOR_NO_ERROR; }
    err_mess_type error_number() const { return err_; }
    error_info* get_error_info() const { return info_; }
    void ignore() { ignored_ = true; }
    bool ignored() const { return ignored_; }

private:
    err_mess_type err_ = QUOR_NO_ERROR;
    error_info* info_ = nullptr;
    bool ignored_ = false;
};

/// A kernel error raised as an exception; `what()` is the message of its number.
class quor_exception : public std::exception {
public:
    explicit quor_exception(err_mess_type err, error_info* info = nullptr);
    const char* what() const noexcept override { return message_.c_str(); }
    err_mess_type error_number() const { return err_; }
    error_info* get_error_info() const { return info_; }

private:
    err_mess_type err_;
    error_info* info_;
    std::string message_;
};

/// Raises `err` as a `quor_exception`; 0 (no saved error, only an interrupt) raises
/// QUOR_INTERRUPTED. Never returns.
[[noreturn]] void sys_error(err_mess_type err, error_info* info = nullptr);

/// True once for each interrupt requested with `quor_request_interrupt` (reading clears it).
bool quor_interrupted();
/// Asks the kernel to interrupt the current work at its next check.
void quor_request_interrupt();

/// The error mark of the calling thread: how many trapping blocks are open.
int get_error_mark();

/// Saves the thread's error state for the lifetime of the object (one per trapping block).
class exception_save {
public:
    exception_save();
    ~exception_save();
    exception_save(const exception_save&) = delete;
    exception_save& operator=(const exception_save&) = delete;

private:
    int mark_;
};

/// The kernel's problem list: results of trapped blocks are handed to it.
class problems_list_prop {
public:
    /// Records a failed `result` (type 1: keep on the list); a good one is not listed.
    static void process_result(outcome& result, int type = 1, bool clear = false);
    static int problem_count();
    static void clear();
};

/// Brings the bulletin board up to date after a trapped block that succeeded.
void update_from_bb();
