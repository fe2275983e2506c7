/*
 * Maps error numbers to message texts and throws them as exceptions.
 */
#include "QuorKernel/Errors.h"

const char* find_err_mess(err_mess_type err) {
    // Indexed by error number, so the order must follow the enumeration; a missing last text would
    // leave a null pointer.
    static const char* const messages[QUOR_LAST_ERROR] = {
        "no error",         "null entity given", "entity of the wrong type", "no such entity",
        "invalid argument", "faceting failed",   "no history stream",        "interrupted",
        "injected fault",   "no mesh",           "entity has been deleted",  "index out of range",
    };
    if (err < 0 || err >= QUOR_LAST_ERROR) return "unknown error";
    return messages[err];
}

quor_exception::quor_exception(err_mess_type err, error_info* info)
    : err_(err), info_(info), message_(find_err_mess(err)) {}

void sys_error(err_mess_type err, error_info* info) {
    // An exception thrown here must not carry the success code.
    throw quor_exception(err == QUOR_NO_ERROR ? QUOR_INTERRUPTED : err, info);
}
